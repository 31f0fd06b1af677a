// A planner runs a transport from the application menu in the real
// program: the transport folder's file is listed under Import, a click
// reads the SQLite table it names into the current project, the new tasks
// show in the table and the Gantt chart, and one Ctrl+Z takes the whole
// import back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "AppMenuFiles.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "exchange/TransportRun.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test::window {
namespace {

void MakeDatabase(const fs::path& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const char* sql =
        "CREATE TABLE Works (Code VARCHAR(20), Name VARCHAR(255), Days FLOAT);"
        "INSERT INTO Works VALUES ('W1', 'Sheet piling', 6), ('W2', 'Anchors', 4), ('W3', 'Capping beam', 3);";
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) ADD_FAILURE() << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

void MakeTransport(const fs::path& file, const fs::path& database) {
    CVexoTransport t;
    exchange::ConnectionOf(t) = FromUtf8(database.string());
    t.SlotTexts[DataType::Task] = L"Works";
    // The name finds the task again; a code would name a task pool.
    for (auto [field, column] : {std::pair{TaskField::Name, L"Name(*)"}, std::pair{TaskField::PlanDur, L"Days"}}) {
        CVexoTransportField f;
        f.FieldId = field;
        f.ColumnName = column;
        t.FieldMaps[DataType::Task].push_back(f);
    }
    ASSERT_TRUE(exchange::SaveTransportFile(FromUtf8(file.string()), t));
}

TEST(TransportWindow, ATransportOfTheApplicationMenuFillsTableAndChartAndOneUndoTakesItBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "transport");
    const fs::path folder = lumora.Root() / "transports";
    fs::create_directories(folder);
    MakeDatabase(lumora.Root() / "works.db");
    MakeTransport(folder / "works.ptr", lumora.Root() / "works.db");
    MakeTransport(folder / "another.ptr", lumora.Root() / "missing.db");
    lumora.SetSetting(L"TransportFolder", FromUtf8(folder.string()));
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const Image before = lumora.Screenshot("transport-before");
    const int undoBefore = lumora.State().undo;

    // The files by name: "another.ptr" first, then "works.ptr".
    {
        auto app = WaitForButton(lumora, L"ApplicationButton");
        ASSERT_TRUE(app);
        lumora.Click(app->rect.Centre());
        auto sub = WaitForButton(lumora, L"Import");
        ASSERT_TRUE(sub);
        lumora.MoveTo(sub->rect.Centre());
        auto item = WaitForButton(lumora, L"works.ptr");
        lumora.Screenshot("transport-menu");
        ASSERT_TRUE(item) << "the transport file in the Import list";
        lumora.Click(item->rect.Centre());
    }
    WaitUntil([&] { return lumora.State().undo != undoBefore; });
    ASSERT_EQ(lumora.State().undo, undoBefore + 1) << "one undo step";

    const Image after = lumora.Screenshot("transport-after");
    for (const wchar_t* name : {L"Sheet piling", L"Anchors", L"Capping beam"}) {
        SCOPED_TRACE(ToUtf8(name));
        EXPECT_EQ(lumora.RowOf(name).name, name) << "a row of the table";
        const Bar bar = lumora.BarOf(name);
        EXPECT_GT(bar.x1 - bar.x0, 5.0f);
        const Rect r{static_cast<int>(bar.x0), static_cast<int>(bar.y), static_cast<int>(bar.x1 - bar.x0),
                     std::max(2, static_cast<int>(bar.h))};
        EXPECT_GT(after.CountDifferent(before, r), r.w * r.h / 4) << "the bar is painted";
    }
    EXPECT_GT(lumora.BarOf(L"Sheet piling").x1 - lumora.BarOf(L"Sheet piling").x0,
              lumora.BarOf(L"Capping beam").x1 - lumora.BarOf(L"Capping beam").x0)
        << "six days against three";

    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        EXPECT_TRUE(TaskNamed(*saved, L"Anchors"));
    }
    lumora.Key("ctrl+z");
    WaitUntil([&] { return lumora.State().undo == undoBefore; });
    EXPECT_EQ(lumora.State().undo, undoBefore);
    lumora.Screenshot("transport-undone");
    ASSERT_TRUE(lumora.Save());
    auto undone = ReadDocument(file);
    auto original = ReadDocument(lumora.CopyOfSample("Original.vxd"));
    ASSERT_TRUE(undone && original);
    EXPECT_FALSE(TaskNamed(*undone, L"Anchors"));
    EXPECT_EQ(undone->GetProject(0)->Tasks.GetSize(), original->GetProject(0)->Tasks.GetSize());
    lumora.Close();
}

}  // namespace
}  // namespace lumora::test::window
