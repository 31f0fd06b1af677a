// A planner reads a procurement site into the open plan in the real
// program: File › Open › "Read procurement data", the login dialog asks the
// password the settings do not hold, the site picker lists the sites, and
// the chosen site's tasks and their events as supplies come in as one step
// that one Ctrl+Z takes back. The procurement database is a SQLite file
// through the SQLite ODBC driver, its second file attached as "dbo" by a
// small library preloaded into the program (a connection may not name an
// extension for the driver to load).
#include <gtest/gtest.h>

#include <cstdlib>
#include <sqlite3.h>

#include <map>
#include <set>
#include <string>

#include "AppMenuFiles.h"
#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "WindowSteps.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Text.h"
#include "model/schedule/pools/SupplyArray.h"

namespace lumora::test::window {
namespace {

bool Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok) ADD_FAILURE() << sql.substr(0, 120) << ": " << (error ? error : "");
    sqlite3_free(error);
    return ok;
}

// A table of `columns` columns c1…cN and rows given by 1-based column, the
// other columns NULL.
void Table(sqlite3* db, const std::string& name, int columns, const std::vector<std::map<int, std::string>>& rows) {
    std::string sql = "CREATE TABLE " + name + " (";
    for (int i = 1; i <= columns; ++i) sql += (i > 1 ? ", c" : "c") + std::to_string(i);
    Exec(db, sql + ")");
    for (const auto& row : rows) {
        std::string insert = "INSERT INTO " + name + " VALUES (";
        for (int i = 1; i <= columns; ++i) {
            auto it = row.find(i);
            insert += (i > 1 ? ", " : "") + (it == row.end() ? std::string("NULL") : it->second);
        }
        Exec(db, insert + ")");
    }
}

// Two sites; the harbour has two named tasks and the first of them three
// events, the hill one task with one event.
bool MakeProcurementFiles(const fs::path& folder) {
    sqlite3* main = nullptr;
    if (sqlite3_open((folder / "procurement.db").c_str(), &main) != SQLITE_OK) return false;
    const bool made = Exec(main, "CREATE TABLE HANKINTOJENTUONTI (TEHTAVAID VARCHAR(9))");
    sqlite3_close(main);
    sqlite3* dbo = nullptr;
    if (!made || sqlite3_open((folder / "dbo.db").c_str(), &dbo) != SQLITE_OK) return false;
    Table(dbo, "TYOMAA", 8, {{{1, "101"}, {7, "'Harbour'"}}, {{1, "102"}, {7, "'Hill'"}}});
    Table(dbo, "HANKINTATEHTAVA", 50,
          {{{1, "5001"}, {2, "101"}, {4, "'W1'"}, {6, "'Windows'"}, {21, "2"}, {25, "'2026-12-28 08:00:00'"}},
           {{1, "5003"}, {2, "101"}, {4, "'D1'"}, {6, "'Doors'"}, {21, "3"}},
           {{1, "6001"}, {2, "102"}, {6, "'Roof'"}}});
    Table(dbo, "TAPAHTUMA", 10,
          {{{1, "5001"}, {2, "'1'"}, {3, "0"}, {10, "9001"}},
           {{1, "5001"}, {2, "'2'"}, {3, "1.5"}, {10, "9002"}},
           {{1, "5001"}, {2, "'03'"}, {3, "0"}, {4, "'2027-01-04 08:00:00'"}, {10, "9003"}},
           {{1, "6001"}, {2, "'1'"}, {10, "9004"}}});
    sqlite3_close(dbo);
    return true;
}

// The saved plan's task names and its number of supplies.
std::wstring Plan(const fs::path& file) {
    auto doc = ReadDocument(file);
    if (!doc) return L"(does not open)";
    CProject* p = doc->GetProject(0);
    std::set<std::wstring> names;
    for (CBaseData* d : p->Tasks) names.insert(static_cast<CTask*>(d)->Name);
    std::wstring out;
    for (const std::wstring& n : names) out += n + L";";
    return out + L" supplies " + std::to_wstring(p->Supplies.GetSize());
}

TEST(ProcurementWindow, ASiteReadFromTheFileMenuIsOneStepThatCtrlZTakesBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "procurement");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(MakeProcurementFiles(lumora.Root()));
    const char* attach = std::getenv("LUMORA_ATTACH_DBO");
    ASSERT_TRUE(attach) << "the tests run from the build";
    // The connection and login from the settings; the password is asked.
    lumora.Preload(attach);
    lumora.SetSetting(L"KelvatoriConnStr", L"Driver=SQLite3;Database=" + (lumora.Root() / "procurement.db").wstring());
    lumora.SetSetting(L"KelvatoriLogin", L"planner");
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::wstring original = Plan(file);
    const int steps = lumora.State().undo;

    ChooseFromMenu(lumora, L"Open", L"Read procurement data");
    auto login = lumora.WaitForWindow("CLoginDlg");
    ASSERT_TRUE(login) << "the login dialog asks the password";
    auto password = lumora.FindControl("CLoginDlg", 1014);
    ASSERT_TRUE(password);
    lumora.Click(password->rect.Centre());
    lumora.Type("secret");
    lumora.Screenshot("procurement-login");
    auto ok = lumora.FindControl("CLoginDlg", 5100);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());

    auto sites = lumora.WaitForWindow("CKelvatoriProjDlg");
    ASSERT_TRUE(sites) << "the site picker";
    auto list = lumora.FindControl("CKelvatoriProjDlg", 1000);
    ASSERT_TRUE(list);
    // The harbour is the first line.
    lumora.Click({list->rect.x + 40, list->rect.y + 10});
    lumora.Screenshot("procurement-sites");
    auto pick = lumora.FindControl("CKelvatoriProjDlg", 5100);
    ASSERT_TRUE(pick);
    lumora.Click(pick->rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "the read is one step";
    EXPECT_FALSE(lumora.FindWindow("CKelvatoriProjDlg"));
    lumora.Sync();
    lumora.Screenshot("procurement-read");
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CTask* windows = TaskNamed(*saved, L"Windows");
        ASSERT_TRUE(windows) << "the harbour's tasks";
        EXPECT_EQ(windows->Id, 5001);
        EXPECT_EQ(windows->Supplies.size(), 3u) << "its three events";
        EXPECT_TRUE(TaskNamed(*saved, L"Doors"));
        EXPECT_FALSE(TaskNamed(*saved, L"Roof")) << "not the other site's";
        EXPECT_EQ(saved->GetProject(0)->Supplies.GetSize(), 3);
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps)) << "one Ctrl+Z";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Plan(file), original);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
