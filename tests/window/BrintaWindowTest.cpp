// A planner takes a plan from the outside scheduling product in the real
// program: the application menu's Open list offers it, the product's
// project file is chosen in the file dialog by keys, the exchange tables are
// emptied and the project file handed to the desktop's opener (a stand-in
// on PATH that records its argument and writes the plan into the exchange
// file, as the product would), and Yes loads the plan: its tasks show in
// the Gantt chart, the tables are empty again, and one Ctrl+Z takes the
// whole load back.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "ProbeWaits.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/ExchangeRecords.h"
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

// An exchange file with the tables and, when `plan`, three linked tasks on
// one place.
void MakeExchangeFile(const fs::path& path, bool plan) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    Exec(db, ToUtf8(ExchangeTableSql(L"Place", PlaceTableLayout())));
    Exec(db, ToUtf8(ExchangeTableSql(L"ResPool", CResourcePoolDBRecord::TableLayout())));
    Exec(db, ToUtf8(ExchangeTableSql(L"TaskPool", CTaskPoolDBRecord::TableLayout())));
    Exec(db, ToUtf8(ExchangeTableSql(L"Task", CTaskDBRecord::TableLayout())));
    Exec(db, ToUtf8(ExchangeTableSql(L"Res", CResDBRecord::TableLayout())));
    Exec(db, ToUtf8(ExchangeTableSql(L"Link", CLinkDBRecord::TableLayout())));
    if (plan) {
        Exec(db, "INSERT INTO \"Place\" (ID, PROJ_ID, Name, Place1) VALUES (1, 0, 'Block C', 'Block C')");
        Exec(db, "INSERT INTO \"Task\" (ID, PROJ_ID, vxm_Name, vxm_Hier, vxm_PlanDur, vxm_MustStart, vxm_Place1) VALUES "
                 "(1, 0, 'Formwork', '1', 3, '2025-03-03 08:00:00', 'Block C'), "
                 "(2, 0, 'Rebar', '2', 2, NULL, 'Block C'), (3, 0, 'Pour', '3', 1, NULL, 'Block C')");
        Exec(db, "INSERT INTO \"Link\" (ID, PROJ_ID, START_ID, END_ID, LINK_TYPE, LINK_DUR) VALUES "
                 "(1, 0, 1, 2, '1', 0), (2, 0, 2, 3, '1', 0)");
        Exec(db, "INSERT INTO \"Task\" (ID, PROJ_ID) VALUES (9, 4)");
    }
    sqlite3_close(db);
}

int CountRows(const fs::path& path, const std::string& table) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM \"" + table + "\"").c_str(), -1, &stmt, nullptr);
    const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

// A shown window of the program named `name`, waited for: the application
// menu and its lists open after the click has been taken.
std::optional<WindowInfo> WaitForNamed(Program& lumora, const std::wstring& name) {
    return WaitForShown(
        [&] { return lumora.FindWindow("wxButton", {}, [&](const WindowInfo& i) { return i.name == name; }); });
}

bool WaitForPath(const fs::path& path, std::chrono::seconds timeout) {
    return WaitUntil([&] { return fs::exists(path); }, timeout);
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::string s((std::istreambuf_iterator<char>(in)), {});
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

TEST(BrintaWindow, APlanFromTheOutsideProductLoadsThroughTheOpenListAndOneUndoTakesItBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "brinta");
    const fs::path root = lumora.Root();
    const fs::path exchange = root / "exchange.db", filled = root / "filled.db", project = root / "Site 7.prj",
                   opened = root / "opened.txt", bin = root / "bin";
    MakeExchangeFile(exchange, false);
    MakeExchangeFile(filled, true);
    { std::ofstream(project) << "Brinta project\n"; }
    // The desktop's opener: notes what it was given, and the product writes
    // its plan into the exchange file.
    fs::create_directories(bin);
    {
        std::ofstream stub(bin / "xdg-open");
        stub << "#!/bin/sh\n"
             << "cp '" << filled.string() << "' '" << exchange.string() << ".new' && mv '" << exchange.string() << ".new' '"
             << exchange.string() << "'\n"
             << "printf '%s\\n' \"$1\" > '" << opened.string() << "'\n";
    }
    ::chmod((bin / "xdg-open").c_str(), 0755);
    const std::string path = bin.string() + ":" + std::getenv("PATH");
    ::setenv("PATH", path.c_str(), 1);

    lumora.SetSetting(L"BrintaAccessFile", FromUtf8(exchange.string()));
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const Image before = lumora.Screenshot("brinta-before");
    const int undoBefore = lumora.State().undo;

    // The application menu's Open list offers the outside product.
    auto app = WaitForNamed(lumora, L"ApplicationButton");
    ASSERT_TRUE(app);
    lumora.Click(app->rect.Centre());
    auto open = WaitForNamed(lumora, L"Open");
    ASSERT_TRUE(open);
    lumora.MoveTo(open->rect.Centre());
    auto brinta = WaitForNamed(lumora, L"Brinta");
    ASSERT_TRUE(brinta);
    EXPECT_TRUE(brinta->enabled);
    lumora.Screenshot("brinta-menu");
    lumora.Click(brinta->rect.Centre());

    // The product's project file, typed into the file dialog's location.
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the file dialog";
    lumora.Screenshot("brinta-file-dialog");
    lumora.Key("ctrl+l");
    lumora.Type(project.string());
    lumora.Key("Return");
    // The note that the tables are emptied and the product starts.
    ASSERT_TRUE(lumora.WaitForWindow("MessageDialog"));
    lumora.Screenshot("brinta-note");
    lumora.Key("Return");
    // The product ran on the file and wrote its plan.
    ASSERT_TRUE(WaitForPath(opened, std::chrono::seconds(20)));
    EXPECT_EQ(ReadText(opened), project.string()) << "the path as one argument";
    // Load now? Yes.
    ASSERT_TRUE(lumora.WaitForWindow("MessageDialog"));
    lumora.Screenshot("brinta-question");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo != undoBefore; })) << "the plan is loaded";
    ASSERT_EQ(lumora.State().undo, undoBefore + 1) << "one undo step";

    // The plan shows in the table and the chart.
    const Image after = lumora.Screenshot("brinta-after");
    for (const wchar_t* name : {L"Formwork", L"Rebar", L"Pour"}) {
        SCOPED_TRACE(ToUtf8(name));
        const Bar bar = lumora.BarOf(name);
        EXPECT_GT(bar.x1 - bar.x0, 5.0f);
        const Rect r{static_cast<int>(bar.x0), static_cast<int>(bar.y), static_cast<int>(bar.x1 - bar.x0),
                     std::max(2, static_cast<int>(bar.h))};
        EXPECT_GT(after.CountDifferent(before, r), r.w * r.h / 4) << "the bar is painted";
    }
    EXPECT_LT(lumora.BarOf(L"Formwork").x1, lumora.BarOf(L"Rebar").x1) << "linked in sequence";
    // The tables are empty again for the next exchange.
    EXPECT_EQ(CountRows(exchange, "Task"), 0);

    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        EXPECT_TRUE(TaskNamed(*saved, L"Formwork"));
        EXPECT_EQ(saved->GetProject(0)->Tasks.GetSize(), 3);
    }

    // One Ctrl+Z: the sample as it was.
    lumora.Key("ctrl+z");
    WaitUntil([&] { return lumora.State().undo == undoBefore; });
    EXPECT_EQ(lumora.State().undo, undoBefore) << "the undo step is taken back";
    lumora.Screenshot("brinta-undone");
    ASSERT_TRUE(lumora.Save());
    auto undone = ReadDocument(file);
    auto original = ReadDocument(lumora.CopyOfSample("Original.vxd"));
    ASSERT_TRUE(undone && original);
    EXPECT_FALSE(TaskNamed(*undone, L"Formwork"));
    EXPECT_EQ(undone->GetProject(0)->Tasks.GetSize(), original->GetProject(0)->Tasks.GetSize());
    lumora.Close();
}

}  // namespace
}  // namespace lumora::test::window
