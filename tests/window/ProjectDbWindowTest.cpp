// A planner imports a project from a project database file in the real
// program: the application menu's Open list offers it (command 33985), the
// file is typed into the file dialog, a double click in the picker chooses
// the project, its tasks show in the table and the Gantt chart, and one
// Ctrl+Z takes the whole import back. The file is a SQLite database with
// the scheduler's tables, read through the SQLite ODBC driver, which the
// settings name.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <thread>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test::window {
namespace {

void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) ADD_FAILURE() << sql << ": " << error;
    sqlite3_free(error);
}

void MakeDatabase(const fs::path& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    Exec(db,
         "CREATE TABLE MSP_PROJECTS (PROJ_ID INTEGER, PROJ_NAME VARCHAR(255), PROJ_INFO_START_DATE DATETIME,"
         " PROJ_INFO_FINISH_DATE DATETIME, PROJ_INFO_STATUS_DATE DATETIME);"
         "CREATE TABLE MSP_TASKS (PROJ_ID INTEGER, TASK_UID INTEGER, TASK_OUTLINE_NUM VARCHAR(255), TASK_NAME VARCHAR(255),"
         " TASK_DUR INTEGER, TASK_ACT_DUR INTEGER, TASK_ACT_START DATETIME, TASK_ACT_FINISH DATETIME,"
         " TASK_BASE_START DATETIME, TASK_BASE_FINISH DATETIME, TASK_CONSTRAINT_DATE DATETIME, TASK_FIXED_COST DOUBLE,"
         " TASK_ACT_COST DOUBLE, TASK_REM_COST DOUBLE);"
         "CREATE TABLE MSP_RESOURCES (PROJ_ID INTEGER, RES_UID INTEGER, RES_NAME VARCHAR(255), RES_INITIALS VARCHAR(255),"
         " RES_STD_RATE DOUBLE);"
         "CREATE TABLE MSP_ASSIGNMENTS (PROJ_ID INTEGER, ASSN_UID INTEGER, TASK_UID INTEGER, RES_UID INTEGER,"
         " ASSN_START_DATE DATETIME, ASSN_FINISH_DATE DATETIME, ASSN_DELAY INTEGER, ASSN_BASE_START DATETIME,"
         " ASSN_BASE_FINISH DATETIME, ASSN_WORK DOUBLE, ASSN_ACT_WORK DOUBLE, ASSN_BASE_WORK DOUBLE, ASSN_COST DOUBLE,"
         " ASSN_ACT_COST DOUBLE, ASSN_BASE_COST DOUBLE, ASSN_ACT_START DATETIME, ASSN_ACT_FINISH DATETIME);"
         "CREATE TABLE MSP_LINKS (PROJ_ID INTEGER, LINK_UID INTEGER, LINK_PRED_UID INTEGER, LINK_SUCC_UID INTEGER,"
         " LINK_TYPE INTEGER, LINK_LAG INTEGER);"
         "INSERT INTO MSP_PROJECTS VALUES (3, 'Quay wall', '2025-03-03 08:00:00', NULL, '2025-03-03 08:00:00'),"
         " (5, 'Other', NULL, NULL, NULL);"
         "INSERT INTO MSP_TASKS (PROJ_ID, TASK_UID, TASK_OUTLINE_NUM, TASK_NAME, TASK_DUR, TASK_CONSTRAINT_DATE) VALUES"
         " (3, 1, '1', 'Sheet piling', 14400, '2025-03-03 08:00:00'), (3, 2, '2', 'Anchors', 9600, NULL),"
         " (3, 3, '3', 'Capping beam', 4800, NULL);"
         "INSERT INTO MSP_LINKS VALUES (3, 1, 1, 2, 1, 0), (3, 2, 2, 3, 1, 0);");
    sqlite3_close(db);
}

std::optional<WindowInfo> WaitForNamed(Program& lumora, const std::string& cls, const std::wstring& name) {
    std::optional<WindowInfo> w;
    WaitUntil([&] {
        lumora.Sync();
        return (w = lumora.FindWindow(cls, {}, [&](const WindowInfo& i) { return i.name == name; })).has_value();
    });
    return w;
}

TEST(ProjectDbWindow, AProjectOfADatabaseFileImportsThroughTheOpenListAndOneUndoTakesItBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "projectdb");
    const fs::path database = lumora.Root() / "quay.mpd";
    MakeDatabase(database);
    lumora.SetSetting(L"ProjectDbDriver", L"SQLite3");
    lumora.SetSetting(L"ProjectDbFileProperty", L"Database");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const Image before = lumora.Screenshot("projectdb-before");
    const int undoBefore = lumora.State().undo;

    auto app = WaitForNamed(lumora, "wxButton", L"ApplicationButton");
    ASSERT_TRUE(app);
    lumora.Click(app->rect.Centre());
    auto open = WaitForNamed(lumora, "wxButton", L"Open");
    ASSERT_TRUE(open);
    lumora.MoveTo(open->rect.Centre());
    auto entry = WaitForNamed(lumora, "wxButton", L"MS Project MPD");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->enabled);
    lumora.Click(entry->rect.Centre());

    // The file, typed into the file dialog's location.
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the file dialog";
    lumora.Screenshot("projectdb-file-dialog");
    lumora.Key("ctrl+l");
    lumora.Type(database.string());
    lumora.Key("Return");

    // The picker lists the two projects; a double click on the first
    // chooses it.
    auto list = WaitForNamed(lumora, "", L"ProjectList");
    ASSERT_TRUE(list) << "the project picker";
    lumora.Screenshot("projectdb-picker");
    lumora.DoubleClick({list->rect.x + 30, list->rect.y + 10});
    WaitUntil([&] { return lumora.State().undo != undoBefore; });
    ASSERT_EQ(lumora.State().undo, undoBefore + 1) << "one undo step";

    const Image after = lumora.Screenshot("projectdb-after");
    for (const wchar_t* name : {L"Sheet piling", L"Anchors", L"Capping beam"}) {
        SCOPED_TRACE(ToUtf8(name));
        EXPECT_EQ(lumora.RowOf(name).name, name) << "a row of the table";
        const Bar bar = lumora.BarOf(name);
        EXPECT_GT(bar.x1 - bar.x0, 5.0f);
        const Rect r{static_cast<int>(bar.x0), static_cast<int>(bar.y), static_cast<int>(bar.x1 - bar.x0),
                     std::max(2, static_cast<int>(bar.h))};
        EXPECT_GT(after.CountDifferent(before, r), r.w * r.h / 4) << "the bar is painted";
    }
    EXPECT_LT(lumora.BarOf(L"Sheet piling").x1, lumora.BarOf(L"Anchors").x1) << "linked in sequence";

    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        EXPECT_TRUE(TaskNamed(*saved, L"Anchors"));
        EXPECT_EQ(saved->GetProject(0)->Name, L"Quay wall");
    }

    lumora.Key("ctrl+z");
    WaitUntil([&] { return lumora.State().undo == undoBefore; });
    EXPECT_EQ(lumora.State().undo, undoBefore);
    lumora.Screenshot("projectdb-undone");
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
