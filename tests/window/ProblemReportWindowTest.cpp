// A user files a problem report in the real program: the ribbon's Report
// button (33903) opens the report dialog with its head lines, the typed
// text and a copy of the plan go into the report table, and the browser
// page of the outlook bar lists the new report at once. A double click on
// it opens its plan into the main window with its log. The report database
// is a SQLite file reached through the SQLite ODBC driver.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <thread>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

bool WaitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

std::string Query(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        out = t ? t : "NULL";
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

std::optional<TreeItem> ReportItem(Program& lumora, const std::wstring& start) {
    for (const TreeItem& t : lumora.TreeItems("treectrls ProblemList"))
        if (t.depth == 1 && t.text.rfind(start, 0) == 0) return t;
    return std::nullopt;
}

// Clicks the outlook bar's tab of the page, scrolling the tab row.
bool ChoosePage(Program& lumora, const std::wstring& label) {
    auto tabRow = lumora.FindWindow("wxAuiTabCtrl");
    if (!tabRow) return false;
    for (int turn = 0; turn < 10; ++turn) {
        for (const std::string& line : lumora.Ask("outlook")) {
            std::istringstream in(line);
            std::string word;
            int index = 0, shown = 0;
            Rect r;
            in >> word >> index >> shown >> r.x >> r.y >> r.w >> r.h;
            if (word != "page" || line.find("label=\"" + ToUtf8(label) + "\"") == std::string::npos) continue;
            if (r.w > 0 && r.x >= tabRow->rect.x && r.Centre().x < tabRow->rect.Right() - 24) {
                lumora.Click(r.Centre());
                return true;
            }
        }
        lumora.Click({tabRow->rect.Right() - 8, tabRow->rect.y + tabRow->rect.h / 2});
    }
    return false;
}

TEST(ProblemReportWindow, AReportFiledFromTheRibbonIsListedAndOpensWithItsPlan) {
    Screen screen(1600, 1000);
    Program lumora(screen, "problems");
    const fs::path database = lumora.Root() / "reports.db";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE QumoProblems (ID INTEGER PRIMARY KEY, Length INTEGER, ActPage INTEGER,"
                               " OrigLength INTEGER, Company VARCHAR(64), SerialCode VARCHAR(10), UserName VARCHAR(64),"
                               " Password VARCHAR(64), GroupName VARCHAR(64), EMail VARCHAR(255), Name VARCHAR(7999),"
                               " Hidden INTEGER, vxmFile BLOB, vxmRTF BLOB, ReservedByID INTEGER, ReservedBy VARCHAR(50),"
                               " ReservedTime TIMESTAMP, LastAccess TIMESTAMP, LastSaved TIMESTAMP)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    lumora.SetSetting(L"ProblemReport", 1);
    lumora.SetSetting(L"ProblemReportMaster", 1);
    lumora.SetSetting(L"ProblemReportConnStr", L"Driver=SQLite3;Database=" + database.wstring());
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int rowsBefore = lumora.Part(0).rowCount;
    ASSERT_GT(rowsBefore, 0);

    // The browser's page, empty at first.
    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    lumora.Click(lumora.RibbonButton(33828).rect.Centre());
    ASSERT_TRUE(WaitFor([&] { return !lumora.Ask("outlook").empty(); })) << "the outlook bar shows";
    ASSERT_TRUE(ChoosePage(lumora, L"Problems")) << "the problems page's tab";
    ASSERT_TRUE(lumora.WaitForWindow("CVexoProblemList2")) << "the browser shows";
    EXPECT_TRUE(lumora.TreeItems("treectrls ProblemList").empty()) << "an empty table lists nothing";

    // The report from the Home category's Problem panel.
    lumora.Click(lumora.RibbonTab(L"Home").rect.Centre());
    const RibbonElement report = lumora.RibbonButton(33903);
    ASSERT_GT(report.rect.w, 0) << "the Report button";
    EXPECT_TRUE(report.enabled);
    lumora.Click(report.rect.Centre());
    auto dialog = lumora.WaitForWindow("CProblemDlg");
    ASSERT_TRUE(dialog) << "the report dialog";
    lumora.Type("Crane blocks the gate");
    lumora.Screenshot("problems-1-dialog");
    auto ok = lumora.FindWindow("wxButton", {}, [&](const WindowInfo& w) {
        return w.rect.Inside(dialog->rect) && (w.label == L"OK" || w.label == L"&OK" || w.id == 5100);
    });
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitFor([&] { return Query(database, "SELECT count(*) FROM QumoProblems") == "1"; })) << "one row filed";
    EXPECT_EQ(Query(database, "SELECT ID FROM QumoProblems"), "2") << "the first id of an empty table";
    const std::string name = Query(database, "SELECT Name FROM QumoProblems");
    EXPECT_NE(name.find("Ver: 1.0.279.0 Rev: Rev. 406:"), std::string::npos) << name;
    EXPECT_NE(name.find("Crane blocks the gate"), std::string::npos) << name;
    EXPECT_GT(std::stoll(Query(database, "SELECT length(vxmFile) FROM QumoProblems")), 1000) << "the plan is stored";
    EXPECT_EQ(Query(database, "SELECT Length = length(vxmFile) FROM QumoProblems"), "1");
    EXPECT_GT(std::stoll(Query(database, "SELECT length(vxmRTF) FROM QumoProblems")), 8) << "the log is stored";

    // Listed at once; a double click opens it in the main window.
    std::optional<TreeItem> item;
    ASSERT_TRUE(WaitFor([&] { return (item = ReportItem(lumora, L"")).has_value(); })) << "the new report is listed";
    lumora.Screenshot("problems-2-listed");
    EXPECT_NE(item->text.find(L"Crane blocks the gate"), std::wstring::npos);
    lumora.DoubleClick(item->rect.Centre());
    auto log = lumora.WaitForWindow("CProblemDlg");
    ASSERT_TRUE(log) << "the report's log shows";
    EXPECT_EQ(log->label, L"Problem log");
    lumora.Screenshot("problems-3-opened");
    lumora.Key("Escape");
    ASSERT_TRUE(WaitFor([&] { return !lumora.FindWindow("CProblemDlg"); }));
    EXPECT_FALSE(lumora.State().modified) << "the opened plan has no changes";
    EXPECT_EQ(lumora.Part(0).rowCount, rowsBefore) << "the filed plan's rows show";
    EXPECT_NE(lumora.State().title.find(L"Untitled"), std::wstring::npos) << "a new document holds the plan";
    lumora.Screenshot("problems-4-plan");

    // Unsaved work in the window: Cancel at the save question keeps it.
    const Bar bar = lumora.BarOf(L"Concrete B3");
    const Point middle{static_cast<int>((bar.x0 + bar.x1) / 2), bar.MidY()};
    lumora.Drag(middle, {middle.x + 60, middle.y}, 10);
    ASSERT_TRUE(WaitFor([&] { return lumora.State().modified; })) << "the drag changes the plan";
    const int64_t moved = lumora.BarOf(L"Concrete B3").start;
    ASSERT_NE(moved, bar.start);
    ASSERT_TRUE(item = ReportItem(lumora, L""));
    lumora.DoubleClick(item->rect.Centre());
    auto question = lumora.WaitForWindow("MessageDialog");
    ASSERT_TRUE(question) << "the save question";
    lumora.Screenshot("problems-5-question");
    auto cancel = lumora.FindWindow("wxButton", {}, [&](const WindowInfo& w) {
        return w.rect.Inside(question->rect) && (w.label == L"Cancel" || w.label == L"&Cancel");
    });
    ASSERT_TRUE(cancel);
    lumora.Click(cancel->rect.Centre());
    ASSERT_TRUE(WaitFor([&] { return !lumora.FindWindow("MessageDialog"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(lumora.FindWindow("CProblemDlg")) << "Cancel ends the opening";
    EXPECT_TRUE(lumora.State().modified) << "the unsaved work stays";
    EXPECT_EQ(lumora.BarOf(L"Concrete B3").start, moved);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
