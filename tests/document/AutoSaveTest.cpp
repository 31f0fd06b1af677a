// Autosave copies and backup copies: the names a document claims, what an
// unmodified document writes, what closing deletes, and a backup whose
// write fails.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "DocumentFixture.h"
#include "model/core/Globals.h"
#include "platform/Resources.h"

extern char** environ;

namespace lumora::test {
namespace {

class AutoSaveTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        fs::create_directories(dir.path / "AutoSave");
        CVexoDoc::CommonDataFolder = dir.path.wstring();
    }
    void TearDown() override {
        CVexoDoc::CommonDataFolder = kept;
        DocumentTest::TearDown();
    }
    fs::path Folder() const { return dir.path / "AutoSave"; }
    std::wstring Copy(const std::string& name) const { return (Folder() / name).wstring(); }

    TempDir dir;
    std::wstring kept = CVexoDoc::CommonDataFolder;
    ScriptedMessageHost host;
};

TEST_F(AutoSaveTest, NewDocumentsClaimNamesOfTheirOwn) {
    auto a = std::make_unique<CVexoDoc>(), b = std::make_unique<CVexoDoc>();
    // Unmodified: a name is claimed, nothing is written into it.
    EXPECT_EQ(a->WriteAutoSaveCopy(), 0);
    EXPECT_EQ(b->WriteAutoSaveCopy(), 0);
    EXPECT_EQ(a->AutoSavePath, Copy("Unsaved.vxd"));
    EXPECT_EQ(b->AutoSavePath, Copy("Unsaved (1).vxd"));
    EXPECT_EQ(fs::file_size(Folder() / "Unsaved.vxd"), 0u);

    // Another program derives the next free name.
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    const fs::path out = dir.path / "child.txt";
    std::vector<std::string> env = {"LUMORA_AUTOSAVE_CHILD=" + dir.path.string(), "LUMORA_AUTOSAVE_OUT=" + out.string()};
    for (char** e = environ; *e; ++e) env.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=AutoSaveChild.Run", brief = "--gtest_brief=1";
    std::vector<char*> argv = {const_cast<char*>(exe.c_str()), filter.data(), brief.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(out);
    std::string childPath;
    std::getline(in, childPath);
    EXPECT_EQ(childPath, (Folder() / "Unsaved (2).vxd").string());

    // Modified: the copy is a document file; the document stays modified,
    // since its own file has not been saved.
    a->GetProject(0)->Tasks.Add(a->GetProject(0)->Tasks.NewElement());
    a->Modified = true;
    EXPECT_NE(a->WriteAutoSaveCopy(), 0);
    EXPECT_TRUE(a->Modified);
    EXPECT_GT(fs::file_size(Folder() / "Unsaved.vxd"), 0u);
    CVexoDoc reread;
    reread.LoadFromMemory(ReadBytes(Copy("Unsaved.vxd")));
    EXPECT_TRUE(reread.LoadAccepted);
    EXPECT_EQ(reread.GetProject(0)->Tasks.GetSize(), 1);

    // Closing deletes only the document's own copy.
    a.reset();
    EXPECT_FALSE(fs::exists(Folder() / "Unsaved.vxd"));
    EXPECT_TRUE(fs::exists(Folder() / "Unsaved (1).vxd"));
    EXPECT_TRUE(fs::exists(Folder() / "Unsaved (2).vxd"));
    // A name given up is free again.
    CVexoDoc c;
    c.WriteAutoSaveCopy();
    EXPECT_EQ(c.AutoSavePath, Copy("Unsaved.vxd"));
}

TEST(AutoSaveChild, Run) {
    const char* folder = std::getenv("LUMORA_AUTOSAVE_CHILD");
    if (!folder) GTEST_SKIP() << "runs as the second program of AutoSaveTest";
    CVexoDoc::CommonDataFolder = FromUtf8(folder);
    CVexoDoc doc;
    doc.WriteAutoSaveCopy();
    std::ofstream(std::getenv("LUMORA_AUTOSAVE_OUT")) << ToUtf8(doc.AutoSavePath) << "\n";
    // The claim stays for the parent to see.
    doc.AutoSavePath.clear();
}

TEST_F(AutoSaveTest, NoFreeNameMeansNoCopyAndALaterRetry) {
    std::ofstream(Folder() / "Plan.vxd") << "x";
    for (int k = 1; k <= 99; ++k) std::ofstream(Folder() / ("Plan (" + std::to_string(k) + ").vxd")) << "x";
    CVexoDoc doc;
    doc.PathName = (dir.path / "Plan.vxd").wstring();
    doc.Modified = true;
    EXPECT_EQ(doc.WriteAutoSaveCopy(), 0);
    EXPECT_TRUE(doc.AutoSavePath.empty());
    fs::remove(Folder() / "Plan (40).vxd");
    EXPECT_NE(doc.WriteAutoSaveCopy(), 0);
    EXPECT_EQ(doc.AutoSavePath, Copy("Plan (40).vxd"));
    // The name stays for the document's life, whatever its path becomes.
    doc.PathName = (dir.path / "Other.vxd").wstring();
    EXPECT_NE(doc.WriteAutoSaveCopy(), 0);
    EXPECT_EQ(doc.AutoSavePath, Copy("Plan (40).vxd"));
}

TEST_F(AutoSaveTest, TheIdleCallSkipsDocumentsThatTakeNoCopy) {
    struct Case {
        const char* what;
        std::function<void(CVexoDoc&)> set;
        bool loadingModels;
        bool written;
    };
    const Case cases[] = {
        {"plain", [](CVexoDoc&) {}, false, true},
        {"internal", [](CVexoDoc& d) { d.InternalDocument = true; }, false, false},
        {"multi-project", [](CVexoDoc& d) { d.MultiProject = true; }, false, false},
        {"recovery-excluded", [](CVexoDoc& d) { d.RecoveryExcluded = true; }, false, false},
        {"while model documents load", [](CVexoDoc&) {}, true, false},
        {"unmodified", [](CVexoDoc& d) { d.Modified = false; }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVexoDoc doc;
        doc.Modified = true;
        c.set(doc);
        EXPECT_EQ(doc.OnIdle(c.loadingModels) != 0, c.written);
        EXPECT_EQ(!doc.AutoSavePath.empty() && fs::file_size(fs::path(doc.AutoSavePath)) > 0, c.written);
    }
    // A multi-project document gets no copy.
    CVexoDoc multi;
    multi.MultiProject = true;
    multi.Modified = true;
    EXPECT_EQ(multi.WriteAutoSaveCopy(), 0);
    EXPECT_TRUE(multi.AutoSavePath.empty());
    // Without the autosave folder nothing is claimed.
    fs::remove_all(Folder());
    CVexoDoc nowhere;
    nowhere.Modified = true;
    EXPECT_EQ(nowhere.WriteAutoSaveCopy(), 0);
    EXPECT_TRUE(nowhere.AutoSavePath.empty());
}

TEST_F(AutoSaveTest, ABackupWhoseWriteFailsLeavesThePreviousOne) {
    const fs::path bak = dir.path / "bak";
    fs::create_directories(bak);
    ValueGuard<std::wstring> folder(CVexoDoc::BAKFolder, bak.wstring());
    ValueGuard<bool> replace(CVexoDoc::RemoveBAKFile, true);
    CVexoDoc doc;
    const std::wstring path = (dir.path / "Site.vxd").wstring();
    doc.WriteBackupCopy(path);
    const fs::path backup = bak / "Site.vxd";
    ASSERT_TRUE(fs::exists(backup));
    const std::vector<uint8_t> previous = ReadBytes(backup.wstring());
    // A write that cannot happen: the file beside, which the new copy
    // goes to first, cannot be created.
    fs::path beside = backup;
    beside += ".part";
    fs::create_directories(beside / "blocked");
    doc.GetProject(0)->Name = L"changed";
    doc.WriteBackupCopy(path);
    EXPECT_TRUE(ReadBytes(backup.wstring()) == previous);
    ASSERT_FALSE(host.shown.empty());
    fs::remove_all(beside);
    // A write that can happen replaces the backup.
    doc.WriteBackupCopy(path);
    EXPECT_FALSE(ReadBytes(backup.wstring()) == previous);
    EXPECT_FALSE(fs::exists(beside));
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// An autosave that cannot write tells it once, with the place and why,
// tries again on every tick without a word, and says in the message bar
// when a copy is written again. A folder where no copy can be made is told
// like a write that fails.
TEST_F(AutoSaveTest, AFailureIsToldOnceAndTheRecoveryToo) {
    struct Bar : IDocumentListener {
        void OnDocumentChanged(CVexoDoc&, const CChangeNotice& notice) override {
            if (notice.Kind == ChangeKind::Message) texts.push_back(notice.Text);
        }
        std::vector<std::wstring> texts;
    };
    struct Case {
        const char* what;
        // Breaks the writing; answers the place the message names.
        std::function<std::wstring(CVexoDoc&)> breakIt;
        std::function<void(CVexoDoc&)> mend;
    };
    const fs::path missing = dir.path / "gone";
    const Case cases[] = {
        {"the copy's folder is gone",
         [&](CVexoDoc& d) {
             d.AutoSavePath = (missing / "Plan.vxd").wstring();
             return d.AutoSavePath;
         },
         [&](CVexoDoc&) { fs::create_directories(missing); }},
        {"no copy can be made in the folder",
         [&](CVexoDoc&) {
             std::ofstream(Folder() / "Plan.vxd") << "x";
             for (int k = 1; k <= 99; ++k) std::ofstream(Folder() / ("Plan (" + std::to_string(k) + ").vxd")) << "x";
             return Folder().wstring();
         },
         [&](CVexoDoc&) { fs::remove(Folder() / "Plan (7).vxd"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVexoDoc doc;
        Bar bar;
        doc.Subscribe(&bar);
        doc.PathName = (dir.path / "Plan.vxd").wstring();
        doc.Modified = true;
        const std::wstring where = c.breakIt(doc);
        host.shown.clear();
        for (int tick = 0; tick < 3; ++tick) EXPECT_EQ(doc.OnIdle(false), 0);
        ASSERT_EQ(host.shown.size(), 1u) << "one message for three failed ticks";
        EXPECT_EQ(host.shown[0].text.rfind(LoadResString(61698) + L"\n" + where + L"\n", 0), 0u)
            << ToUtf8(host.shown[0].text);
        EXPECT_NE(host.shown[0].text.find(L"keeps trying"), std::wstring::npos);
        EXPECT_TRUE(bar.texts.empty());
        c.mend(doc);
        EXPECT_EQ(doc.OnIdle(false), 1);
        EXPECT_EQ(host.shown.size(), 1u);
        ASSERT_EQ(bar.texts.size(), 1u);
        EXPECT_NE(bar.texts[0].find(L"works again"), std::wstring::npos) << ToUtf8(bar.texts[0]);
        EXPECT_GT(fs::file_size(fs::path(doc.AutoSavePath)), 0u);
        // Working on: no more words.
        EXPECT_EQ(doc.OnIdle(false), 1);
        EXPECT_EQ(bar.texts.size(), 1u);
        EXPECT_EQ(host.shown.size(), 1u);
        doc.Unsubscribe(&bar);
        doc.ReleaseAutoSaveCopy();
        for (const auto& e : fs::directory_iterator(Folder()))
            if (e.is_regular_file()) fs::remove(e.path());
    }
}

}  // namespace
}  // namespace lumora::test
