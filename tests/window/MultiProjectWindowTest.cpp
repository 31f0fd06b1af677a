// The multi-project page and the project pane in the real program, beside a
// second process that holds one project file's lock (flock(1) on its lock
// file, whose record names a colleague). The page names the holder; a new
// master project gives the files their check boxes; the held file is
// refused with its holder's name and changes nothing; two other files come
// in as sub-projects and take their locks; a changed one asks before it
// goes, and Cancel keeps it, No drops it and frees its lock. In the project
// pane a project is checked in and out, which the other process sees, and a
// refusal names who holds the file and since when. A holder killed leaves
// its lock file behind, which still refuses until Ctrl+Shift removes it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "AppMenuFiles.h"
#include "ListPages.h"
#include "WindowHarness.h"
#include "document/LockRecord.h"
#include "model/core/TextUtil.h"
#include "platform/FileLock.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

constexpr int kOk = 5100, kNewMaster = 34132, kNameEdit = 1001, kCodeEdit = 1002;
constexpr int64_t kSince = 1700000000;

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Another process holding a lock file: flock(1) keeps its lock while it
// sleeps.
class LockHolder {
public:
    explicit LockHolder(const fs::path& lockFile) {
        m_pid = fork();
        if (m_pid == 0) {
            // A group of its own, so that killing it takes the sleep too:
            // a sleep left behind holds the test run's output open.
            setpgid(0, 0);
            const std::string path = lockFile.string();
            // -o: the lock stays with flock itself, not with the command it runs.
            execlp("flock", "flock", "-n", "-o", path.c_str(), "sleep", "600", static_cast<char*>(nullptr));
            _exit(127);
        }
        EXPECT_TRUE(WaitUntil([&] {
            return ProbeLockFile(lockFile.wstring(), CLockRecord::kSize, nullptr) == LockFileState::Held;
        })) << "the other process holds the lock";
    }
    ~LockHolder() { Kill(); }
    // Ends the holder at once: its lock file stays behind.
    void Kill() {
        if (m_pid <= 0) return;
        kill(-m_pid, SIGKILL);
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

CLockRecord ColleaguesRecord() {
    CLockRecord r;
    r.SetUserName(L"colleague");
    r.SetTime(CLockRecord::kLoaded, kSince);
    r.SetTime(CLockRecord::kCreated, kSince);
    r.SetTime(CLockRecord::kSince, kSince);
    return r;
}

std::optional<TreeItem> ItemStarting(Program& lumora, const std::wstring& text) {
    for (const TreeItem& t : lumora.TreeItems())
        if (t.text.rfind(text, 0) == 0) return t;
    return std::nullopt;
}

bool WaitFor(const std::function<bool()>& done) { return WaitUntil(done); }

using Finder = std::function<std::optional<TreeItem>()>;

Finder Starting(Program& lumora, const std::wstring& text) {
    return [&lumora, text] { return ItemStarting(lumora, text); };
}

// The k-th project under the project pane's root.
Finder PaneProject(Program& lumora, size_t k) {
    return [&lumora, k]() -> std::optional<TreeItem> {
        size_t n = 0;
        for (const TreeItem& t : lumora.TreeItems())
            if (t.depth == 1 && n++ == k) return t;
        return std::nullopt;
    };
}

bool Checked(const Finder& find) {
    auto item = find();
    return item && item->checked;
}

// Clicks an item's check box: left of its text, one indent further a
// level. Done when the box changed or a message came up.
bool Toggle(Program& lumora, const Finder& find) {
    auto item = find();
    if (!item) return false;
    const bool was = item->checked;
    for (int dx : {28, 22, 34, 16, 40, 10, 46}) {
        lumora.Click({item->rect.x + dx + 26 * item->depth, item->rect.y + item->rect.h / 2});
        if (lumora.FindWindow("MessageDialog")) return true;
        auto now = find();
        if (now && now->checked != was) return true;
    }
    return false;
}

std::optional<WindowInfo> Message(Program& lumora) {
    return lumora.WaitForWindow("MessageDialog");
}

TEST(MultiProjectWindow, FilesComeInAsSubProjectsOnTheirLocksBesideAnotherHolder) {
    Screen screen(1600, 1000);
    Program lumora(screen, "multiproj");
    const fs::path folder = lumora.Root() / "data" / "KarvoLumora" / "Karvo Lumora 3.5" / "Esimerkit_3_5";
    fs::create_directories(folder);
    for (const char* name : {"A.vxd", "B.vxd", "C.vxd"}) fs::rename(lumora.CopyOfSample(name), folder / name);
    const fs::path lockA = FileExtensionTag((folder / "A.vxd").wstring());
    const fs::path lockB = FileExtensionTag((folder / "B.vxd").wstring());
    const fs::path lockC = FileExtensionTag((folder / "C.vxd").wstring());
    WriteFile(lockB, ColleaguesRecord().ToBytes());
    auto holder = std::make_unique<LockHolder>(lockB);
    ASSERT_EQ(ProbeLockFile(lockB.wstring(), CLockRecord::kSize, nullptr), LockFileState::Held);

    ASSERT_TRUE(lumora.Start());
    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    lumora.Click(lumora.RibbonButton(33828).rect.Centre());
    std::vector<OutlookPage> pages;
    const bool barShown = WaitFor([&] { return !(pages = OutlookPages(lumora)).empty(); });
    lumora.Screenshot("multiproj-0-outlook");
    ASSERT_TRUE(barShown) << "the outlook bar shows";
    // The bar is narrow: its tab row scrolls until the page's tab shows.
    const bool chosen = ChooseOutlookPage(lumora, L"Multi-project");
    ASSERT_TRUE(chosen) << "the page's tab shows";
    auto list = lumora.WaitForWindow("CMultiProjList2");
    ASSERT_TRUE(list) << "the multi-project page shows";
    ASSERT_TRUE(WaitFor([&] { return ItemStarting(lumora, L"C.vxd").has_value(); })) << "the files are listed";
    EXPECT_TRUE(ItemStarting(lumora, L"A.vxd"));
    auto b = ItemStarting(lumora, L"B.vxd");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text, L"B.vxd (colleague)") << "the holder is named";
    lumora.Screenshot("multiproj-0-listed");

    // A new master project: the files get check boxes.
    auto make = lumora.FindWindow("wxBitmapButton", {}, [&](const WindowInfo& w) { return w.name == std::to_wstring(kNewMaster) && w.rect.Inside(list->rect); });
    ASSERT_TRUE(make) << "the page's new master project button";
    lumora.Click(make->rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("CNewProjectDlg")) << "the new-project dialog";
    for (auto [id, text] : {std::pair{kNameEdit, "Site"}, std::pair{kCodeEdit, "S1"}}) {
        auto edit = lumora.FindControl("CNewProjectDlg", id);
        ASSERT_TRUE(edit);
        lumora.Click(edit->rect.Centre());
        lumora.Key("ctrl+a");
        lumora.Type(text);
    }
    auto ok = lumora.FindControl("CNewProjectDlg", kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitFor([&] { return !lumora.FindWindow("CNewProjectDlg"); }));
    const int undoAfterMaster = lumora.State().undo;
    EXPECT_GE(undoAfterMaster, 1) << "the new master project is an undo step";

    // The held file: its holder is named, it stays out, nothing changes.
    ASSERT_TRUE(Toggle(lumora, Starting(lumora, L"B.vxd")));
    auto refusal = Message(lumora);
    ASSERT_TRUE(refusal) << "the refusal";
    EXPECT_NE(refusal->value.find(L"colleague"), std::wstring::npos) << ToUtf8(refusal->value);
    lumora.Screenshot("multiproj-1-held");
    PressButton(lumora, *refusal, {L"OK", L"_OK", L"&OK"});
    ASSERT_TRUE(ItemStarting(lumora, L"B.vxd"));
    EXPECT_FALSE(ItemStarting(lumora, L"B.vxd")->checked);
    EXPECT_EQ(ReadFile(lockB), ColleaguesRecord().ToBytes()) << "the lock file as it was";
    EXPECT_EQ(lumora.State().undo, undoAfterMaster);

    // A and C come in and take their locks.
    ASSERT_TRUE(Toggle(lumora, Starting(lumora, L"A.vxd")));
    ASSERT_TRUE(WaitFor([&] { return Checked(Starting(lumora, L"A.vxd")); }));
    ASSERT_TRUE(Toggle(lumora, Starting(lumora, L"C.vxd")));
    ASSERT_TRUE(WaitFor([&] { return Checked(Starting(lumora, L"C.vxd")); }));
    EXPECT_FALSE(lumora.FindWindow("MessageDialog"));
    EXPECT_EQ(ProbeLockFile(lockA.wstring(), CLockRecord::kSize, nullptr), LockFileState::Held);
    EXPECT_EQ(ProbeLockFile(lockC.wstring(), CLockRecord::kSize, nullptr), LockFileState::Held);

    // The project pane lists them under the master.
    if (!lumora.FindWindow("CProjView")) lumora.Click(lumora.RibbonButton(33904).rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("CProjView")) << "the project pane shows";
    ASSERT_TRUE(WaitFor([&] { return ItemStarting(lumora, L"S1 Site").has_value(); })) << "the master's root";
    std::vector<TreeItem> projects;
    for (const TreeItem& t : lumora.TreeItems())
        if (t.depth == 1) projects.push_back(t);
    ASSERT_EQ(projects.size(), 2u) << "two sub-projects under the master";
    EXPECT_TRUE(projects[0].checked && projects[1].checked) << "both checked out";
    lumora.Screenshot("multiproj-2-two-in");

    // C changed, then unchecked: Cancel keeps it, No drops it.
    lumora.Click(projects[1].rect.Centre());
    ASSERT_TRUE(WaitFor([&] {
        for (const PropertyRow& r : lumora.Properties())
            if (r.field == 14) return true;
        return false;
    })) << "the project shows in the properties pane";
    for (const PropertyRow& r : lumora.Properties()) {
        if (r.field != 14) continue;
        lumora.Click(r.rect.Centre());
        lumora.Key("ctrl+a");
        lumora.Type("Changed C");
        lumora.Key("Return");
        break;
    }
    ASSERT_TRUE(Toggle(lumora, Starting(lumora, L"C.vxd")));
    auto question = Message(lumora);
    ASSERT_TRUE(question) << "the save question";
    lumora.Screenshot("multiproj-3-ask");
    PressButton(lumora, *question, {L"Cancel", L"_Cancel", L"&Cancel"});
    ASSERT_TRUE(WaitFor([&] { return Checked(Starting(lumora, L"C.vxd")); })) << "Cancel keeps it";
    EXPECT_EQ(ProbeLockFile(lockC.wstring(), CLockRecord::kSize, nullptr), LockFileState::Held);
    ASSERT_TRUE(Toggle(lumora, Starting(lumora, L"C.vxd")));
    question = Message(lumora);
    ASSERT_TRUE(question);
    PressButton(lumora, *question, {L"No", L"_No", L"&No"});
    ASSERT_TRUE(WaitFor([&] { return !Checked(Starting(lumora, L"C.vxd")); })) << "No drops it";
    {
        std::unique_ptr<CHeldLockFile> taken = CHeldLockFile::Acquire(lockC.wstring());
        EXPECT_TRUE(taken) << "the other process can take C's lock";
        if (taken) taken->Release();
    }

    // In the pane: A checked in and out, which the other side sees.
    ASSERT_TRUE(Toggle(lumora, PaneProject(lumora, 0)));
    ASSERT_TRUE(WaitFor([&] { return ProbeLockFile(lockA.wstring(), CLockRecord::kSize, nullptr) == LockFileState::Absent; }))
        << "unchecked, A's lock is given up";
    ASSERT_TRUE(WaitFor([&] {
        auto a = PaneProject(lumora, 0)();
        return a && !a->checked;
    }));
    ASSERT_TRUE(Toggle(lumora, PaneProject(lumora, 0)));
    ASSERT_TRUE(WaitFor([&] { return ProbeLockFile(lockA.wstring(), CLockRecord::kSize, nullptr) == LockFileState::Held; }))
        << "checked, A's lock is taken again";
    // Taken by another while unchecked: the check-out is refused with the
    // holder's name and time.
    ASSERT_TRUE(Toggle(lumora, PaneProject(lumora, 0)));
    ASSERT_TRUE(WaitFor([&] { return ProbeLockFile(lockA.wstring(), CLockRecord::kSize, nullptr) == LockFileState::Absent; }));
    WriteFile(lockA, ColleaguesRecord().ToBytes());
    {
        LockHolder other(lockA);
        ASSERT_TRUE(Toggle(lumora, PaneProject(lumora, 0)));
        auto refused = Message(lumora);
        ASSERT_TRUE(refused) << "message 917";
        EXPECT_NE(refused->value.find(L"colleague"), std::wstring::npos) << ToUtf8(refused->value);
        EXPECT_NE(refused->value.find(L"14.11.23"), std::wstring::npos) << ToUtf8(refused->value);
        lumora.Screenshot("multiproj-4-refused");
        PressButton(lumora, *refused, {L"OK", L"_OK", L"&OK"});
        ASSERT_TRUE(WaitFor([&] {
            auto a = PaneProject(lumora, 0)();
            return a && !a->checked;
        }));
        EXPECT_EQ(ReadFile(lockA), ColleaguesRecord().ToBytes());
    }
    fs::remove(lockA);

    // B's holder killed: its lock file stays and still refuses, until
    // Ctrl and Shift held through the click remove it.
    holder->Kill();
    ASSERT_TRUE(fs::exists(lockB));
    ASSERT_EQ(ProbeLockFile(lockB.wstring(), CLockRecord::kSize, nullptr), LockFileState::Stale);
    ASSERT_TRUE(Toggle(lumora, Starting(lumora, L"B.vxd")));
    refusal = Message(lumora);
    ASSERT_TRUE(refusal) << "the stale lock file still refuses";
    PressButton(lumora, *refusal, {L"OK", L"_OK", L"&OK"});
    EXPECT_TRUE(fs::exists(lockB));
    // A click into the box with keys held is the tree's own (it changes
    // the selection): the chosen item's box turns by Space.
    {
        auto item = ItemStarting(lumora, L"B.vxd");
        ASSERT_TRUE(item);
        lumora.Click({item->rect.x + 120, item->rect.y + item->rect.h / 2});
    }
    ASSERT_TRUE(WaitFor([&] {
        auto item = ItemStarting(lumora, L"B.vxd");
        return item && item->selected;
    })) << "B chosen";
    lumora.TheScreen().HoldKey("Control_L", true);
    lumora.TheScreen().HoldKey("Shift_L", true);
    lumora.TheScreen().Flush();
    lumora.Sync();
    lumora.Key("space");
    lumora.TheScreen().HoldKey("Shift_L", false);
    lumora.TheScreen().HoldKey("Control_L", false);
    lumora.TheScreen().Flush();
    lumora.Sync();
    ASSERT_TRUE(WaitFor([&] { return Checked(Starting(lumora, L"B.vxd")); }))
        << "the forced unlock lets B in";
    EXPECT_FALSE(lumora.FindWindow("MessageDialog"));
    EXPECT_EQ(ProbeLockFile(lockB.wstring(), CLockRecord::kSize, nullptr), LockFileState::Held);
    lumora.Screenshot("multiproj-5-forced");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
