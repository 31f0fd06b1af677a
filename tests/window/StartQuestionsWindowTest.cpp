// The questions of the real program's start, answered by keys and clicks: a
// protected document opens only after its password is typed into the
// program's dialog (a wrong one or Cancel leaves it closed, and no file the
// program writes holds the password); two autosaved copies are listed, one
// deleted and the other recovered; the first start's user level is stored,
// with the restart notice only for a level above 0.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "AppMenuFiles.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "platform/FilePath.h"
#include "platform/Profile.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

const std::string kPassword = "Tr0ub4dor 3 site";
constexpr int kPasswordBox = 1014, kAutosaveList = 1001, kDeleteCopy = 100, kOk = 5100;

// A control of the shown top-level window of class `dialog`, by its id,
// waited for a while: the dialog may still be taking the last click.
std::optional<WindowInfo> Control(Program& lumora, const std::string& dialog, int id) {
    std::optional<WindowInfo> found;
    WaitUntil([&] {
        lumora.Sync();
        found = lumora.FindControl(dialog, id);
        return found.has_value();
    });
    return found;
}

void WriteInt(Program& lumora, const std::wstring& name, int value) {
    CFileProfile user(TextOf(lumora.Root() / "config" / "KarvoLumora" / "Settings.bin"), L"", L"");
    user.WriteInt(name, value);
}

int ReadInt(Program& lumora, const std::wstring& name) {
    CFileProfile user(TextOf(lumora.Root() / "config" / "KarvoLumora" / "Settings.bin"), L"", L"");
    return user.GetInt(name, -2);
}

// A site whose project has the name given.
bool WriteNamedSite(const fs::path& file, const std::wstring& name, const std::wstring& password = {}) {
    if (!WriteSite(file, 1, 2)) return false;
    auto doc = ReadDocument(file);
    if (!doc) return false;
    doc->GetProject(0)->Name = name;
    if (!password.empty()) {
        doc->SetPassword(password);
        // Without the password nothing of the file opens.
        doc->PasswordFlags = 0x1;
    }
    return SaveDocument(*doc, file);
}

TEST(StartQuestionsWindow, AProtectedDocumentOpensOnlyWithItsPassword) {
    Screen screen(1280, 900);
    struct Round {
        const char* what;
        std::string typed;
        const char* finish;  // the key that ends the dialog
        bool wrongMessage;
        bool opens;
    };
    const Round rounds[] = {
        {"a wrong password", "tr0ub4dor 3 site", "Return", true, false},
        {"Cancel", "", "Escape", false, false},
        {"the right password", kPassword, "Return", false, true},
    };
    int shot = 0;
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.what);
        Program lumora(screen, "password-" + std::to_string(shot));
        WriteInt(lumora, L"CreateLog", 1);
        const fs::path file = lumora.Root() / "Locked.vxd";
        ASSERT_TRUE(WriteNamedSite(file, L"Locked site", FromUtf8(kPassword)));
        ASSERT_TRUE(lumora.Launch(file));
        auto dialog = lumora.WaitForWindow("CEnterPasswordEditDlg", {}, std::chrono::seconds(30));
        ASSERT_TRUE(dialog);
        lumora.Type(r.typed);
        auto box = Control(lumora, "CEnterPasswordEditDlg", kPasswordBox);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->value, std::wstring(r.typed.size(), L'*')) << "masked";
        lumora.Screenshot("password-dialog-" + std::to_string(shot++));
        lumora.Key(r.finish);
        if (r.wrongMessage) {
            ASSERT_TRUE(lumora.WaitForWindow("MessageDialog"));
            lumora.Key("Return");
        }
        ASSERT_TRUE(lumora.WaitUntilStarted());
        EXPECT_FALSE(lumora.FindWindow("MessageDialog"));
        const bool shown = lumora.State().title.find(L"Locked") != std::wstring::npos;
        EXPECT_EQ(shown, r.opens) << ToUtf8(lumora.State().title);
        if (r.opens) {
            const PartInfo part = lumora.Part(0);
            EXPECT_GT(part.rows.size(), 1u) << "the tasks show";
            lumora.Screenshot("password-opened");
        }
        EXPECT_EQ(lumora.Close(), 0);
        // Neither the log, the settings nor the document holds the password.
        EXPECT_TRUE(fs::exists(lumora.Root() / "state" / "KarvoLumora" / "QumoPlanner.LOG"));
        for (const auto& entry : fs::recursive_directory_iterator(lumora.Root())) {
            if (!entry.is_regular_file()) continue;
            EXPECT_FALSE(FileHolds(entry.path(), kPassword)) << entry.path();
            EXPECT_FALSE(FileHolds(entry.path(), "Tr0ub4dor")) << entry.path();
        }
    }
}

TEST(StartQuestionsWindow, AutosavedCopiesAreListedDeletedAndRecovered) {
    Screen screen(1280, 900);
    Program lumora(screen, "autosave-list");
    const fs::path folder = lumora.Root() / "data" / "KarvoLumora" / "Karvo Lumora 3.5" / "AutoSave";
    fs::create_directories(folder);
    ASSERT_TRUE(WriteNamedSite(folder / "First.vxd", L"First site"));
    ASSERT_TRUE(WriteNamedSite(folder / "Second.vxd", L"Second site"));
    // A link to a file outside the folder is neither shown nor followed.
    const fs::path outside = lumora.Root() / "Outside.vxd";
    ASSERT_TRUE(WriteNamedSite(outside, L"Outside"));
    fs::create_symlink(outside, folder / "x.vxd");
    ASSERT_TRUE(lumora.Launch());
    auto dialog = lumora.WaitForWindow("CAutoSaveDlg", L"AutoSave", std::chrono::seconds(30));
    ASSERT_TRUE(dialog);
    auto list = Control(lumora, "CAutoSaveDlg", kAutosaveList);
    ASSERT_TRUE(list);
    // Both copies are listed: the first row, then the second by Down.
    auto selected = [&lumora] {
        auto l = Control(lumora, "CAutoSaveDlg", kAutosaveList);
        return l ? l->value : std::wstring(L"(no list)");
    };
    lumora.Click({list->rect.x + 20, list->rect.y + 8});
    const std::wstring firstRow = selected();
    lumora.Key("Down");
    const std::wstring secondRow = selected();
    lumora.Key("Down");
    EXPECT_EQ(selected(), secondRow) << "two entries only";
    EXPECT_NE(firstRow, secondRow);
    for (const std::wstring& row : {firstRow, secondRow})
        EXPECT_TRUE(row == L"First.vxd" || row == L"Second.vxd") << ToUtf8(row);
    lumora.Screenshot("autosave-list");
    // Delete removes the selected copy (the second row).
    auto del = Control(lumora, "CAutoSaveDlg", kDeleteCopy);
    ASSERT_TRUE(del);
    lumora.Click(del->rect.Centre());
    EXPECT_FALSE(fs::exists(folder / secondRow));
    EXPECT_TRUE(fs::exists(folder / firstRow));
    EXPECT_TRUE(fs::is_symlink(folder / "x.vxd"));
    EXPECT_TRUE(fs::exists(outside));
    // OK on the one left opens it and says so.
    lumora.Screenshot("autosave-deleted");
    list = Control(lumora, "CAutoSaveDlg", kAutosaveList);
    ASSERT_TRUE(list);
    // Well apart from the last click: a double click on the list is OK.
    lumora.TheScreen().WaitPastDoubleClick();
    lumora.Click({list->rect.x + 20, list->rect.y + 8});
    list = Control(lumora, "CAutoSaveDlg", kAutosaveList);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->value, firstRow);
    auto ok = Control(lumora, "CAutoSaveDlg", kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    auto message = lumora.WaitForWindow("MessageDialog");
    ASSERT_TRUE(message) << "message 34150";
    lumora.Screenshot("autosave-recovered-message");
    lumora.Key("Return");
    // The Save As question that follows is cancelled: the copy stays for
    // the next start.
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the Save As dialog";
    lumora.Key("Escape");
    ASSERT_TRUE(lumora.WaitUntilStarted());
    const std::wstring stem = firstRow.substr(0, firstRow.size() - 4);
    EXPECT_NE(lumora.State().title.find(stem), std::wstring::npos) << ToUtf8(lumora.State().title);
    EXPECT_TRUE(fs::exists(folder / firstRow));
    lumora.Screenshot("autosave-recovered");
    lumora.Kill();
}

TEST(StartQuestionsWindow, TheFirstStartsUserLevelIsStoredWithItsNotice) {
    Screen screen(1280, 900);
    struct Round {
        int downs;  // from the first entry
        int stored;
        bool notice;
    };
    for (const Round r : {Round{2, 2, true}, Round{0, 0, false}}) {
        SCOPED_TRACE(r.stored);
        Program lumora(screen, "user-level-" + std::to_string(r.stored));
        // The levels are those the program ships.
        WriteInt(lumora, L"UserLevel", -1);
        ASSERT_TRUE(lumora.Launch());
        ASSERT_TRUE(lumora.WaitForWindow("CUserLevelDlg", {}, std::chrono::seconds(30)));
        auto list = Control(lumora, "CUserLevelDlg", 1001);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->value, L"Expert") << "no level yet: the first entry";
        for (int k = 0; k < r.downs; ++k) lumora.Key("Down");
        lumora.Screenshot("user-level-" + std::to_string(r.stored));
        lumora.Key("Return");
        if (r.notice) {
            auto message = lumora.WaitForWindow("MessageDialog");
            ASSERT_TRUE(message);
            lumora.Key("Return");
        }
        ASSERT_TRUE(lumora.WaitUntilStarted());
        // Once: no second notice comes.
        EXPECT_FALSE(lumora.FindWindow("MessageDialog"));
        EXPECT_EQ(lumora.Close(), 0);
        EXPECT_EQ(ReadInt(lumora, L"UserLevel"), r.stored);
    }
}

// A task naming a task pool the sample lacks: the writable open asks once
// (answered No), the read-only copy that a second program opens while the
// first holds the file asks nothing, and the copy holds no new pool.
TEST(StartQuestionsWindow, MissingPoolsAreAskedOnAWritableOpenAndNeverOnTheReadOnlyCopy) {
    Screen screen(1280, 900);
    Program holder(screen, "pools-holder");
    const fs::path file = holder.Root() / "Pools.vxd";
    {
        fs::copy_file(holder.CopyOfSample(), file);
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CTask* task = TaskNamed(*doc, L"Concrete B3");
        ASSERT_TRUE(task);
        TaskCode(*task) = L"ZZ";
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    const std::wstring question = LoadResString(34420);
    const auto asksPools = [&](const WindowInfo& w) {
        return w.value.rfind(question.substr(0, 20), 0) == 0 && w.value.find(L"ZZ") != std::wstring::npos;
    };
    ASSERT_TRUE(holder.Launch(file));
    ASSERT_TRUE(WaitUntil([&] { return holder.FindWindow("MessageDialog", {}, asksPools).has_value(); }))
        << "the writable open asks";
    holder.Screenshot("pools-asked");
    holder.Key("alt+n");
    ASSERT_TRUE(holder.WaitUntilStarted());
    EXPECT_FALSE(holder.State().readOnly);

    Program copy(screen, "pools-copy");
    ASSERT_TRUE(copy.Launch(file));
    const auto inUse = [&](const WindowInfo& w) { return !asksPools(w); };
    ASSERT_TRUE(WaitUntil([&] { return copy.FindWindow("MessageDialog", {}, inUse).has_value(); }))
        << "the copy tells who holds the file";
    copy.Key("Return");
    // A question of the copy would hold its start.
    ASSERT_TRUE(copy.WaitUntilStarted());
    copy.Screenshot("pools-read-only-copy");
    EXPECT_FALSE(copy.FindWindow("MessageDialog"));
    const ProgramState state = copy.State();
    EXPECT_TRUE(state.readOnly);
    EXPECT_FALSE(state.modified) << "no pool made in the copy";
    copy.Kill();
    EXPECT_EQ(holder.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
