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
#include "exchange/ProblemReports.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

bool WaitFor(const std::function<bool()>& done) { return WaitUntil(done, std::chrono::seconds(30), std::chrono::milliseconds(100)); }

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

bool MakeReportTable(const fs::path& database) {
    sqlite3* db = nullptr;
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) return false;
    const bool made = sqlite3_exec(db,
                                   "CREATE TABLE QumoProblems (ID INTEGER PRIMARY KEY, Length INTEGER, ActPage INTEGER,"
                                   " OrigLength INTEGER, Company VARCHAR(64), SerialCode VARCHAR(10), UserName VARCHAR(64),"
                                   " Password VARCHAR(64), GroupName VARCHAR(64), EMail VARCHAR(255), Name VARCHAR(7999),"
                                   " Hidden INTEGER, vxmFile BLOB, vxmRTF BLOB, ReservedByID INTEGER, ReservedBy VARCHAR(50),"
                                   " ReservedTime TIMESTAMP, LastAccess TIMESTAMP, LastSaved TIMESTAMP)",
                                   nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made;
}

// A report table in the program's folder, reached through the settings;
// empty when it cannot be made.
fs::path ReportDatabase(Program& lumora) {
    const fs::path database = lumora.Root() / "reports.db";
    if (!MakeReportTable(database)) return {};
    lumora.SetSetting(L"ProblemReport", 1);
    lumora.SetSetting(L"ProblemReportMaster", 1);
    lumora.SetSetting(L"ProblemReportConnStr", L"Driver=SQLite3;Database=" + database.wstring());
    return database;
}

// Desktop, Outlook Bar, the Problems page.
void OpenBrowser(Program& lumora) {
    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    lumora.Click(lumora.RibbonButton(33828).rect.Centre());
    ASSERT_TRUE(WaitFor([&] { return !lumora.Ask("outlook").empty(); })) << "the outlook bar shows";
    ASSERT_TRUE(ChoosePage(lumora, L"Problems")) << "the problems page's tab";
    ASSERT_TRUE(lumora.WaitForWindow("CVexoProblemList2")) << "the browser shows";
}

std::optional<WindowInfo> DialogButton(Program& lumora, const WindowInfo& dialog, const std::wstring& label, int id = 0) {
    return lumora.FindWindow("wxButton", {}, [&](const WindowInfo& w) {
        return w.rect.Inside(dialog.rect) && (w.label == label || w.label == L"&" + label || (id != 0 && w.id == id));
    });
}

// Home's Report button, the text typed into the report dialog, OK; the
// table holds one row more.
void FileReport(Program& lumora, const fs::path& database, const std::string& text, const std::string& shot) {
    const std::string before = Query(database, "SELECT count(*) FROM QumoProblems");
    lumora.Click(lumora.RibbonTab(L"Home").rect.Centre());
    const RibbonElement report = lumora.RibbonButton(33903);
    ASSERT_GT(report.rect.w, 0) << "the Report button";
    EXPECT_TRUE(report.enabled);
    lumora.Click(report.rect.Centre());
    auto dialog = lumora.WaitForWindow("CProblemDlg");
    ASSERT_TRUE(dialog) << "the report dialog";
    lumora.Type(text);
    if (!shot.empty()) lumora.Screenshot(shot);
    auto ok = DialogButton(lumora, *dialog, L"OK", 5100);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitFor([&] { return Query(database, "SELECT count(*) FROM QumoProblems") != before; })) << "one row filed";
}

TEST(ProblemReportWindow, AReportFiledFromTheRibbonIsListedAndOpensWithItsPlan) {
    Screen screen(1600, 1000);
    Program lumora(screen, "problems");
    const fs::path database = ReportDatabase(lumora);
    ASSERT_FALSE(database.empty());
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int rowsBefore = lumora.Part(0).rowCount;
    ASSERT_GT(rowsBefore, 0);

    // The browser's page, empty at first.
    ASSERT_NO_FATAL_FAILURE(OpenBrowser(lumora));
    EXPECT_TRUE(lumora.TreeItems("treectrls ProblemList").empty()) << "an empty table lists nothing";

    // The report from the Home category's Problem panel.
    ASSERT_NO_FATAL_FAILURE(FileReport(lumora, database, "Crane blocks the gate", "problems-1-dialog"));
    EXPECT_EQ(Query(database, "SELECT ID FROM QumoProblems"), "2") << "the first id of an empty table";
    const std::string name = Query(database, "SELECT Name FROM QumoProblems");
    EXPECT_NE(name.find("Ver: 1.0.279.0 Rev: Rev. 408:"), std::string::npos) << name;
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
    // What Cancel leads to has run once it is handled.
    lumora.Sync();
    EXPECT_FALSE(lumora.FindWindow("CProblemDlg")) << "Cancel ends the opening";
    EXPECT_TRUE(lumora.State().modified) << "the unsaved work stays";
    EXPECT_EQ(lumora.BarOf(L"Concrete B3").start, moved);
    lumora.Kill();
}

// A point on a report's text: a long line reaches past the pane's edge.
Point OnText(const TreeItem& item) { return {item.rect.x + std::min(40, item.rect.w / 2), item.rect.y + item.rect.h / 2}; }

// The report's context menu: the selected report clicked, the right
// button, the entry by keys (Down from the top; Group opens its submenu).
void ReportMenu(Program& lumora, const std::wstring& start, const std::vector<std::string>& keys) {
    std::optional<TreeItem> item;
    ASSERT_TRUE(WaitFor([&] { return (item = ReportItem(lumora, start)).has_value(); })) << "the report is listed";
    // Apart from any click before it, so that no double click opens it.
    lumora.TheScreen().WaitPastDoubleClick();
    if (!item->selected) lumora.Click(OnText(*item));
    ASSERT_TRUE(WaitFor([&] {
        auto now = ReportItem(lumora, start);
        return now && now->selected;
    })) << "the report is selected";
    lumora.Click(OnText(*item), 3);
    ASSERT_TRUE(lumora.WaitForMenu()) << "the report's menu";
    for (const std::string& k : keys) lumora.Key(k);
}

// The text of a dialog of that class typed after what it shows, then OK.
void AddToDialogText(Program& lumora, const std::string& cls, const std::string& text, const std::string& shot) {
    auto dialog = lumora.WaitForWindow(cls);
    ASSERT_TRUE(dialog) << cls;
    lumora.Type(text);
    lumora.Screenshot(shot);
    auto ok = DialogButton(lumora, *dialog, L"OK", 5100);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitFor([&] { return !lumora.FindWindow(cls); })) << cls << " closes";
}

std::wstring StoredLog(const fs::path& database) {
    std::vector<uint8_t> bytes;
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT vxmRTF FROM QumoProblems", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, 0));
        bytes.assign(p, p + sqlite3_column_bytes(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    std::wstring text, error;
    if (!exchange::DecodeReportLog(bytes, text, error)) return L"(damaged: " + error + L")";
    return text;
}

bool Listed(Program& lumora) { return ReportItem(lumora, L"").has_value(); }

TEST(ProblemReportWindow, TheBrowsersMenuRegroupsEditsReplacesHidesAndDeletesAReport) {
    Screen screen(1600, 1000);
    Program lumora(screen, "problem-menu");
    const fs::path database = ReportDatabase(lumora);
    ASSERT_FALSE(database.empty());
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    ASSERT_NO_FATAL_FAILURE(OpenBrowser(lumora));
    ASSERT_NO_FATAL_FAILURE(FileReport(lumora, database, "Crane blocks the gate", {}));
    ASSERT_TRUE(WaitFor([&] { return Listed(lumora); }));
    const std::string plan = Query(database, "SELECT hex(vxmFile) FROM QumoProblems");
    const std::string log = Query(database, "SELECT hex(vxmRTF) FROM QumoProblems");
    ASSERT_GT(plan.size(), 2000u);

    // A press held on the report shows its log beside the pane; the
    // release takes it away.
    const TreeItem item = *ReportItem(lumora, L"");
    lumora.MoveTo(OnText(item));
    lumora.TheScreen().Press();
    lumora.TheScreen().Flush();
    const auto popup = [&] {
        return lumora.FindWindow("", {}, [](const WindowInfo& w) { return w.name == L"ProblemPopup"; });
    };
    EXPECT_TRUE(WaitFor([&] { return popup().has_value(); })) << "the held press shows the log";
    lumora.Screenshot("problems-6-held");
    lumora.TheScreen().Release();
    lumora.TheScreen().Flush();
    EXPECT_TRUE(WaitFor([&] { return !popup().has_value(); })) << "the release hides it";

    // Group, New group...: the report moves into a group of that name.
    ASSERT_NO_FATAL_FAILURE(ReportMenu(lumora, L"", {"Down", "Down", "Down", "Down", "Down", "Down", "Right", "End", "Return"}));
    auto named = lumora.WaitForWindow("CFilterValueDlg");
    ASSERT_TRUE(named) << "the new group's name";
    lumora.Key("ctrl+a");
    lumora.Type("Cranes");
    lumora.Key("Return");
    ASSERT_TRUE(WaitFor([&] { return Query(database, "SELECT GroupName FROM QumoProblems") == "Cranes"; }));
    ASSERT_TRUE(WaitFor([&] {
        for (const TreeItem& t : lumora.TreeItems("treectrls ProblemList"))
            if (t.depth == 0 && t.text == L"Cranes") return true;
        return false;
    })) << "listed under its group";
    EXPECT_EQ(Query(database, "SELECT hex(vxmFile) FROM QumoProblems"), plan);
    EXPECT_EQ(Query(database, "SELECT hex(vxmRTF) FROM QumoProblems"), log);
    lumora.Screenshot("problems-7-grouped");

    // The group's menu copies its reports' descriptions.
    std::optional<TreeItem> group;
    for (const TreeItem& t : lumora.TreeItems("treectrls ProblemList"))
        if (t.depth == 0 && t.text == L"Cranes") group = t;
    ASSERT_TRUE(group);
    lumora.TheScreen().WaitPastDoubleClick();
    lumora.Click(OnText(*group));
    lumora.Click(OnText(*group), 3);
    ASSERT_TRUE(lumora.WaitForMenu()) << "the group's menu";
    lumora.Key("Down");
    lumora.Key("Return");
    std::string copied;
    EXPECT_TRUE(WaitFor([&] { return (copied = ReadClipboard(screen.DisplayName())).find("Crane blocks the gate") != std::string::npos; }))
        << copied;

    // Edit...: the log shows in the report dialog; the added text goes
    // into the log and the description, the plan and the group stay.
    ASSERT_NO_FATAL_FAILURE(ReportMenu(lumora, L"", {"Down", "Down", "Return"}));
    ASSERT_NO_FATAL_FAILURE(AddToDialogText(lumora, "CProblemDlg", " - moved to gate B", "problems-8-edit"));
    ASSERT_TRUE(WaitFor([&] { return Query(database, "SELECT Name FROM QumoProblems").find("moved to gate B") != std::string::npos; }));
    EXPECT_NE(Query(database, "SELECT Name FROM QumoProblems").find("Crane blocks the gate"), std::string::npos);
    const std::wstring edited = StoredLog(database);
    EXPECT_NE(edited.find(L"moved to gate B"), std::wstring::npos) << ToUtf8(edited);
    EXPECT_NE(edited.find(L"Crane blocks the gate"), std::wstring::npos) << ToUtf8(edited);
    EXPECT_EQ(Query(database, "SELECT hex(vxmFile) FROM QumoProblems"), plan) << "edit keeps the stored plan";
    EXPECT_EQ(Query(database, "SELECT GroupName FROM QumoProblems"), "Cranes");
    const std::string editedLog = Query(database, "SELECT hex(vxmRTF) FROM QumoProblems");

    // Replace the plan: the window's changed plan is stored, the log stays.
    const Bar bar = lumora.BarOf(L"Concrete B3");
    const Point middle{static_cast<int>((bar.x0 + bar.x1) / 2), bar.MidY()};
    lumora.Drag(middle, {middle.x + 60, middle.y}, 10);
    ASSERT_TRUE(WaitFor([&] { return lumora.State().modified; })) << "the drag changes the plan";
    ASSERT_NO_FATAL_FAILURE(ReportMenu(lumora, L"", {"Down", "Return"}));
    ASSERT_NO_FATAL_FAILURE(AddToDialogText(lumora, "CProblemDlg", " (new plan)", "problems-9-replace"));
    ASSERT_TRUE(WaitFor([&] { return Query(database, "SELECT Name FROM QumoProblems").find("(new plan)") != std::string::npos; }));
    EXPECT_NE(Query(database, "SELECT hex(vxmFile) FROM QumoProblems"), plan) << "the plan is replaced";
    EXPECT_EQ(Query(database, "SELECT Length = length(vxmFile) FROM QumoProblems"), "1");
    EXPECT_EQ(Query(database, "SELECT hex(vxmRTF) FROM QumoProblems"), editedLog) << "replace keeps the log";
    EXPECT_EQ(Query(database, "SELECT GroupName FROM QumoProblems"), "Cranes");

    // Hide: gone from the list, listed with the hidden box; Show again.
    ASSERT_NO_FATAL_FAILURE(ReportMenu(lumora, L"", {"Down", "Down", "Down", "Return"}));
    ASSERT_TRUE(WaitFor([&] { return Query(database, "SELECT Hidden FROM QumoProblems") == "1"; }));
    EXPECT_TRUE(WaitFor([&] { return !Listed(lumora); })) << "a hidden report leaves the list";
    auto hiddenBox = lumora.FindWindow("", {}, [](const WindowInfo& w) { return w.name == L"ProblemHidden"; });
    ASSERT_TRUE(hiddenBox);
    lumora.Click(hiddenBox->rect.Centre());
    ASSERT_TRUE(WaitFor([&] { return Listed(lumora); })) << "the hidden box lists it";
    lumora.Screenshot("problems-10-hidden");
    ASSERT_NO_FATAL_FAILURE(ReportMenu(lumora, L"", {"Down", "Down", "Down", "Down", "Return"}));
    ASSERT_TRUE(WaitFor([&] { return Query(database, "SELECT Hidden FROM QumoProblems") == "0"; }));
    EXPECT_TRUE(WaitFor([&] { return !Listed(lumora); })) << "no longer among the hidden";
    lumora.Click(hiddenBox->rect.Centre());
    ASSERT_TRUE(WaitFor([&] { return Listed(lumora); })) << "shown again";

    // Delete, No keeps it; Delete, Yes takes the row.
    for (const std::wstring answer : {L"No", L"Yes"}) {
        ASSERT_NO_FATAL_FAILURE(ReportMenu(lumora, L"", {"Down", "Down", "Down", "Down", "Down", "Return"}));
        auto question = lumora.WaitForWindow("MessageDialog");
        ASSERT_TRUE(question) << "the delete question";
        auto button = DialogButton(lumora, *question, answer);
        ASSERT_TRUE(button) << ToUtf8(answer);
        lumora.Click(button->rect.Centre());
        ASSERT_TRUE(WaitFor([&] { return !lumora.FindWindow("MessageDialog"); }));
        if (answer == L"No") {
            // No's answer has run once it is handled.
            lumora.Sync();
            EXPECT_EQ(Query(database, "SELECT count(*) FROM QumoProblems"), "1") << "No keeps the row";
            EXPECT_TRUE(Listed(lumora));
        }
    }
    ASSERT_TRUE(WaitFor([&] { return Query(database, "SELECT count(*) FROM QumoProblems") == "0"; })) << "Yes deletes the row";
    EXPECT_TRUE(WaitFor([&] { return !Listed(lumora); }));
    lumora.Screenshot("problems-11-deleted");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
