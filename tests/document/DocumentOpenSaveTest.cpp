// Opening, saving and closing documents with lock files, read-only opening
// when another process holds the lock, stale locks, failed saves and the
// recent-file list. Some cases run the test program again as a second
// process (DocumentChild.Run), which reports what it saw into a file.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <new>

#include "DocumentFixture.h"
#include "document/RecentFileList.h"
#include "document/ServerProjectLink.h"
#include "model/core/TextUtil.h"
#include "platform/CompoundFile.h"
#include "platform/FileLock.h"
#include "platform/Resources.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/Task.h"

extern char** environ;

namespace lumora::test {
namespace {

std::wstring ShownText(const ScriptedMessageHost& host) {
    std::wstring all;
    for (const auto& m : host.shown) all += m.text + L"\n";
    return all;
}

// Runs DocumentChild.Run in a new process of this program; answers what it
// wrote, one "key value" per line.
std::map<std::string, std::string> RunChild(const std::string& mode, const fs::path& doc, const fs::path& out,
                                            const std::string& extra = "") {
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> env = {"LUMORA_DOC_CHILD=" + mode, "LUMORA_DOC_CHILD_PATH=" + doc.string(),
                                    "LUMORA_DOC_CHILD_OUT=" + out.string(), "LUMORA_DOC_CHILD_EXTRA=" + extra};
    // A sharded run's settings would give the child a shard without its test.
    auto passed = [](const std::string& e) {
        for (const char* own : {"LUMORA_DOC_CHILD", "GTEST_SHARD_INDEX=", "GTEST_TOTAL_SHARDS=", "GTEST_SHARD_STATUS_FILE="})
            if (e.rfind(own, 0) == 0) return false;
        return true;
    };
    for (char** e = environ; *e; ++e) {
        if (passed(*e)) env.push_back(*e);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=DocumentChild.Run";
    std::string brief = "--gtest_brief=1";
    std::vector<char*> argv = {const_cast<char*>(exe.c_str()), filter.data(), brief.data(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    std::map<std::string, std::string> result;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t sp = line.find(' ');
        result[line.substr(0, sp)] = sp == std::string::npos ? "" : line.substr(sp + 1);
    }
    return result;
}

class DocumentOpenSaveTest : public DocumentTest {
protected:
    void TearDown() override {
        SetSaveAsPrompt(nullptr);
        SetFileCommitFault(nullptr);
        CVexoLockList::Instance().ReleaseAll();
        DocumentTest::TearDown();
    }
    // A filled document saved as `name` and closed again.
    std::wstring SavedDocument(const std::string& name) {
        CVexoDoc doc;
        Fill(doc);
        const std::wstring path = dir.File(name);
        EXPECT_TRUE(doc.DoSave(&path, true));
        doc.OnCloseDocument();
        return path;
    }
    void AnswerSaveAs(const std::wstring& path) {
        SetSaveAsPrompt([this, path](CVexoDoc&, std::wstring& proposed, bool) {
            asked.push_back(proposed);
            proposed = path;
            return !path.empty();
        });
    }
    std::vector<std::wstring> asked;
};

TEST_F(DocumentOpenSaveTest, OpenEditSaveReopenKeepsEverything) {
    CRecentFileList::Instance().Clear();
    const std::wstring path = SavedDocument("plan.vxd");
    const std::wstring lockPath = FileExtensionTag(path);
    EXPECT_EQ(lockPath, dir.File("plan.$vxd$"));
    EXPECT_FALSE(fs::exists(lockPath)) << "closing gives the lock up";

    CVexoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path)) << ToUtf8(ShownText(host));
    EXPECT_TRUE(host.shown.empty()) << ToUtf8(ShownText(host));
    EXPECT_FALSE(doc.ReadOnly);
    EXPECT_EQ(doc.PathName, path);
    // The lock file: 408 bytes naming this user.
    ASSERT_TRUE(fs::exists(lockPath));
    const auto bytes = ReadBytes(lockPath);
    ASSERT_EQ(bytes.size(), CLockRecord::kSize);
    CLockRecord record;
    record.Assign(bytes);
    EXPECT_EQ(record.UserName(), CurrentUserName());
    EXPECT_GT(record.Time(CLockRecord::kSince), 0);
    EXPECT_GT(record.Time(CLockRecord::kCreated), 0);

    doc.KeyText = L"edited";
    doc.AddMilestoneSpan(1710000000, 1710100000);
    ASSERT_TRUE(doc.OnFileSave());
    // Saving adds its entry to the project's save log: what is compared is
    // the document as saved.
    const std::wstring edited = Describe(doc);
    EXPECT_TRUE(asked.empty()) << "Save writes over the document's own file";
    doc.OnCloseDocument();
    EXPECT_FALSE(fs::exists(lockPath));

    CVexoDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path));
    EXPECT_EQ(Describe(again), edited);
    again.OnCloseDocument();
    ASSERT_FALSE(CRecentFileList::Instance().Entries().empty());
    EXPECT_EQ(CRecentFileList::Instance().Entries().front(), path);
}

TEST_F(DocumentOpenSaveTest, ASecondProcessOpensALockedDocumentReadOnly) {
    const std::wstring path = SavedDocument("shared.vxd");
    CVexoDoc holder;
    ASSERT_TRUE(holder.OnOpenDocument(path));
    ASSERT_FALSE(holder.ReadOnly);
    // Another process cannot delete the held lock away, sees who holds it
    // and opens read-only; its Save becomes Save As.
    auto seen = RunChild("open", path, dir.path / "child.txt");
    EXPECT_EQ(seen["opened"], "1");
    EXPECT_EQ(seen["readonly"], "1");
    EXPECT_NE(seen["message"].find(ToUtf8(CurrentUserName())), std::string::npos) << seen["message"];
    EXPECT_EQ(seen["saveasked"], "1");
    EXPECT_TRUE(fs::exists(FileExtensionTag(path)));
    // The same process opening the document again reuses its lock.
    CVexoDoc second;
    ASSERT_TRUE(second.OnOpenDocument(path));
    EXPECT_FALSE(second.ReadOnly);
    EXPECT_TRUE(host.shown.empty()) << ToUtf8(ShownText(host));

    holder.OnCloseDocument();
    // With the lock given up the other process opens the document writable.
    seen = RunChild("open", path, dir.path / "child2.txt");
    EXPECT_EQ(seen["readonly"], "0");
}

TEST_F(DocumentOpenSaveTest, AStaleLockIsTakenOver) {
    const std::wstring path = SavedDocument("stale.vxd");
    // A lock file left by a program that ended without giving it up.
    CLockRecord ghost;
    ghost.SetUserName(L"ghost");
    ghost.SetTime(CLockRecord::kSince, 1700000000);
    WriteBytes(FileExtensionTag(path), ghost.ToBytes());
    CVexoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_FALSE(doc.ReadOnly);
    EXPECT_TRUE(host.shown.empty()) << ToUtf8(ShownText(host));
    CLockRecord now;
    now.Assign(ReadBytes(FileExtensionTag(path)));
    EXPECT_EQ(now.UserName(), CurrentUserName());
    // Another process now finds it held.
    auto seen = RunChild("open", path, dir.path / "child.txt");
    EXPECT_EQ(seen["readonly"], "1");
}

// A project with the default name is written under the name of the file
// it first goes to, and keeps it; a write that fails leaves the document's
// title as it was.
TEST_F(DocumentOpenSaveTest, AProjectWithTheDefaultNameIsWrittenUnderItsFirstFilesName) {
    const std::wstring defaultName = LoadResString(50);
    const std::wstring path = dir.File("Harbour hall.vxd");
    {
        CVexoDoc doc;
        Fill(doc);
        doc.GetProject(0)->Name = defaultName;
        const std::wstring title = doc.Title;
        SetFileCommitFault([](int) { return ENOSPC; });
        EXPECT_FALSE(doc.DoSave(&path, true));
        SetFileCommitFault(nullptr);
        EXPECT_EQ(doc.Title, title);
        EXPECT_FALSE(fs::exists(path));
        doc.OnCloseDocument();
    }
    {
        CVexoDoc doc;
        Fill(doc);
        doc.GetProject(0)->Name = defaultName;
        ASSERT_TRUE(doc.DoSave(&path, true));
        EXPECT_EQ(doc.GetProject(0)->Name, L"Harbour hall");
        doc.OnCloseDocument();
    }
    CVexoDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path));
    EXPECT_EQ(again.GetProject(0)->Name, L"Harbour hall");
    again.OnCloseDocument();
}

TEST_F(DocumentOpenSaveTest, FailedSavesReportAndKeepTheOldFile) {
    const std::wstring path = SavedDocument("keep.vxd");
    const auto before = ReadBytes(path);
    CVexoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    doc.KeyText = L"not to be written";
    doc.Modified = true;
    // A disk that is full: every write fails.
    SetFileCommitFault([](int) { return ENOSPC; });
    host.shown.clear();
    EXPECT_FALSE(doc.OnFileSave());
    ASSERT_FALSE(host.shown.empty());
    EXPECT_NE(host.shown.front().text.find(LoadResString(61698)), std::wstring::npos);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(doc.Modified);
    // Save As to a new name fails the same way and leaves no file behind.
    const std::wstring other = dir.File("other.vxd");
    AnswerSaveAs(other);
    EXPECT_FALSE(doc.OnFileSaveAs());
    EXPECT_FALSE(fs::exists(other));
    EXPECT_EQ(doc.PathName, path);
    SetFileCommitFault(nullptr);
    EXPECT_TRUE(doc.OnFileSave());
    EXPECT_NE(ReadBytes(path), before);
    // Nothing but the document and its lock is left in the folder.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir.path)) files += e.is_regular_file();
    EXPECT_EQ(files, 2);
}

// A user who may not write the file or its folder: the document opens
// read-only with its message, takes no lock, and a save into the folder
// fails with an error and leaves the file as it was. The second process
// runs as an unprivileged user when the tests run as root.
TEST_F(DocumentOpenSaveTest, AReadOnlyFolderOpensReadOnlyAndRefusesTheSave) {
    fs::create_directory(dir.path / "site");
    const std::wstring path = SavedDocument("site/plan.vxd");
    const auto before = ReadBytes(path);
    fs::permissions(dir.path, fs::perms(0755));
    fs::permissions(dir.path / "site", fs::perms(0555));
    fs::permissions(fs::path(path), fs::perms(0444));
    const fs::path out = dir.path / "child.txt";
    // The unprivileged child writes its report beside the folder.
    WriteBytes(out.wstring(), {});
    fs::permissions(out, fs::perms(0666));
    auto seen = RunChild("unprivileged", path, out);
    fs::permissions(dir.path / "site", fs::perms(0755));
    EXPECT_EQ(seen["opened"], "1");
    EXPECT_EQ(seen["readonly"], "1");
    EXPECT_EQ(seen["message"], ToUtf8(LoadResString(861)));
    EXPECT_EQ(seen["saved"], "0");
    EXPECT_NE(seen["error"].find(ToUtf8(LoadResString(61698))), std::string::npos) << seen["error"];
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(fs::exists(FileExtensionTag(path)));
    EXPECT_FALSE(fs::exists(dir.path / "site" / "copy.vxd"));
}

TEST_F(DocumentOpenSaveTest, XmlFilesNeedAnInstalledReader) {
    CVexoDoc doc;
    Fill(doc);
    const std::wstring before = Describe(doc);
    const std::wstring own = dir.File("own.XML");
    {
        std::ofstream f{fs::path(own)};
        f << "<?xml version=\"1.0\"?>\n<Projects>\n</Projects>\n";
    }
    const std::wstring project = dir.File("project.xml");
    {
        std::ofstream f{fs::path(project)};
        f << "<?xml version=\"1.0\"?>\n<Project>\n</Project>\n";
    }
    EXPECT_FALSE(doc.OnOpenDocument(own));
    EXPECT_EQ(doc.LastLoadError, LoadResString(34991));
    EXPECT_FALSE(doc.OnOpenDocument(project));
    EXPECT_EQ(doc.LastLoadError, LoadResString(34991));
    EXPECT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(Describe(doc), before);
    EXPECT_TRUE(doc.PathName.empty());
}

TEST_F(DocumentOpenSaveTest, DamagedFilesAreReportedAndTheOpenDocumentStays) {
    const std::wstring bad = dir.File("bad.vxd");
    WriteBytes(bad, std::vector<uint8_t>(3000, 'x'));
    const std::wstring path = SavedDocument("good.vxd");
    CVexoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    const std::wstring before = Describe(doc);
    host.shown.clear();
    EXPECT_FALSE(doc.OnOpenDocument(bad));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_NE(host.shown[0].text.find(LoadResString(61697)), std::wstring::npos);
    EXPECT_EQ(Describe(doc), before);
    EXPECT_EQ(doc.PathName, path);
    EXPECT_FALSE(fs::exists(FileExtensionTag(bad))) << "no lock is left for a file that did not open";
    EXPECT_TRUE(fs::exists(FileExtensionTag(path))) << "the open document keeps its lock";
    EXPECT_FALSE(doc.OnOpenDocument(dir.File("missing.vxd")));
}

// After an open without the password, the protected data is gone from
// memory: the document may be saved only under another name.
TEST_F(DocumentOpenSaveTest, AnOpenWithoutThePasswordAllowsOnlySaveAs) {
    std::wstring path;
    {
        CVexoDoc doc;
        Fill(doc);
        doc.SetPassword(L"Secret");
        doc.PasswordFlags = 0x800;  // withholds the resources
        path = dir.File("protected.vxd");
        ASSERT_TRUE(doc.DoSave(&path, true));
        doc.OnCloseDocument();
    }
    const auto before = ReadBytes(path);
    SetPasswordPrompt([](const std::wstring&, std::wstring&) { return false; });
    CVexoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(doc.ResourcePools().GetSize(), 0);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, LoadResString(34993));
    EXPECT_FALSE(fs::exists(FileExtensionTag(path)));
    // Save asks for a name; the original's name is refused.
    AnswerSaveAs(path);
    EXPECT_FALSE(doc.OnFileSave());
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(doc.DoSave(&path, true));
    EXPECT_EQ(ReadBytes(path), before);
    const std::wstring copy = dir.File("copy.vxd");
    AnswerSaveAs(copy);
    ASSERT_TRUE(doc.OnFileSave());
    EXPECT_EQ(doc.PathName, copy);
    EXPECT_FALSE(doc.ReadOnly);
    EXPECT_TRUE(fs::exists(FileExtensionTag(copy)));
    EXPECT_TRUE(doc.OnFileSave()) << "the copy is the document's own file now";
    EXPECT_EQ(ReadBytes(path), before);
    SetPasswordPrompt(nullptr);
}

TEST(DocumentLockRecord, UserNameAndTimes) {
    struct Case {
        std::wstring name, stored;
    };
    const std::wstring long64(64, L'a');
    const Case cases[] = {
        {L"mikko", L"mikko"},
        {long64, long64},                       // fills the field, no terminator
        {long64 + L"bc", long64},               // cut at 64 units
        {std::wstring(63, L'b') + L"\U0001F600", std::wstring(63, L'b')},  // no half pair
        {L"", L""},
    };
    for (const Case& c : cases) {
        CLockRecord r;
        r.Bytes.fill(0xEE);
        r.SetUserName(c.name);
        EXPECT_EQ(r.UserName(), c.stored) << ToUtf8(c.name);
        if (c.stored.size() < 64) {
            EXPECT_EQ(r.Bytes[2 * c.stored.size()], 0);
            EXPECT_EQ(r.Bytes[2 * c.stored.size() + 1], 0);
        }
    }
    CLockRecord r;
    r.SetTime(CLockRecord::kLoaded, 1);
    r.SetTime(CLockRecord::kCreated, -2);
    r.SetTime(CLockRecord::kSince, 1700000000123);
    EXPECT_EQ(r.Time(CLockRecord::kLoaded), 1);
    EXPECT_EQ(r.Time(CLockRecord::kCreated), -2);
    EXPECT_EQ(r.Time(CLockRecord::kSince), 1700000000123);
    EXPECT_EQ(r.Bytes[128], 1);
    EXPECT_EQ(r.Bytes[144 + 7], 0);
    for (size_t i = 152; i < CLockRecord::kSize; ++i) ASSERT_EQ(r.Bytes[i], 0);
    // A short lock file reads with zeros behind it.
    r.Assign({'x', 0});
    EXPECT_EQ(r.UserName(), L"x");
}

TEST(DocumentRecentFiles, LatestFirstEachOnceAtMostSixteen) {
    CRecentFileList list;
    for (int i = 0; i < 20; ++i) list.Add(Format(L"/plans/p%d.vxd", i));
    list.Add(L"/plans/./p5.vxd");
    ASSERT_EQ(list.Entries().size(), CRecentFileList::kMaxEntries);
    EXPECT_EQ(list.Entries()[0], L"/plans/p5.vxd");
    EXPECT_EQ(list.Entries()[1], L"/plans/p19.vxd");
    EXPECT_EQ(std::count(list.Entries().begin(), list.Entries().end(), L"/plans/p5.vxd"), 1);
}

// Save As from the copy that another process opened read-only proposes the
// holder's own path; accepting it must not write over the holder's file.
TEST_F(DocumentOpenSaveTest, SaveAsFromTheReadOnlyCopyNeverReplacesTheHoldersFile) {
    const std::wstring path = SavedDocument("held.vxd");
    CVexoDoc holder;
    ASSERT_TRUE(holder.OnOpenDocument(path));
    const auto before = ReadBytes(path);
    const auto lockBefore = ReadBytes(FileExtensionTag(path));
    auto seen = RunChild("saveas-same", path, dir.path / "child.txt");
    EXPECT_EQ(seen["opened"], "1");
    EXPECT_EQ(seen["proposed"], ToUtf8(path));
    EXPECT_EQ(seen["saved"], "0");
    EXPECT_EQ(seen["readonly"], "1") << "the copy stays read-only";
    EXPECT_NE(seen["error"].find(ToUtf8(CurrentUserName())), std::string::npos) << seen["error"];
    EXPECT_EQ(ReadBytes(path), before) << "the holder's file is byte for byte as it was";
    // The holder keeps its lock and saves as before.
    EXPECT_EQ(ReadBytes(FileExtensionTag(path)), lockBefore);
    EXPECT_TRUE(CVexoLockList::Instance().Holds(path));
    holder.KeyText = L"the holder's edit";
    host.shown.clear();
    ASSERT_TRUE(holder.OnFileSave()) << ToUtf8(ShownText(host));
    CVexoDoc check;
    ASSERT_TRUE(check.OnOpenDocument(path));
    EXPECT_EQ(check.KeyText, L"the holder's edit");
}

// Within one process: a document may not save over a file that another
// document holds, nor over a file held from outside by its own Save.
TEST_F(DocumentOpenSaveTest, EverySaveTakesTheTargetsLockFirst) {
    const std::wstring first = SavedDocument("first.vxd");
    const std::wstring second = SavedDocument("second.vxd");
    CVexoDoc a;
    ASSERT_TRUE(a.OnOpenDocument(first));
    CVexoDoc b;
    ASSERT_TRUE(b.OnOpenDocument(second));
    const auto firstBytes = ReadBytes(first);
    host.shown.clear();
    EXPECT_FALSE(b.DoSave(&first, true));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, Format(LoadResString(34994), CurrentUserName()));
    EXPECT_EQ(ReadBytes(first), firstBytes);
    EXPECT_EQ(b.PathName, second);
    // A new name is locked before it is written and stays the document's.
    const std::wstring third = dir.File("third.vxd");
    AnswerSaveAs(third);
    ASSERT_TRUE(b.OnFileSaveAs());
    EXPECT_EQ(b.PathName, third);
    EXPECT_TRUE(CVexoLockList::Instance().Holds(third));
    EXPECT_FALSE(CVexoLockList::Instance().Holds(second)) << "the old name's lock goes";
    // A save that fails gives back a lock taken only for it.
    const std::wstring fourth = dir.File("fourth.vxd");
    SetFileCommitFault([](int) { return ENOSPC; });
    EXPECT_FALSE(b.DoSave(&fourth, true));
    SetFileCommitFault(nullptr);
    EXPECT_FALSE(CVexoLockList::Instance().Holds(fourth));
    EXPECT_FALSE(fs::exists(FileExtensionTag(fourth)));
    // A read-only document writes a copy without keeping its lock.
    CVexoDoc reader;
    reader.ReadOnly = true;
    ASSERT_TRUE(reader.OnOpenDocument(third));
    ASSERT_TRUE(reader.ReadOnly);
    const std::wstring copy = dir.File("copy.vxd");
    ASSERT_TRUE(reader.DoSave(&copy, true));
    EXPECT_FALSE(CVexoLockList::Instance().Holds(copy));
    EXPECT_FALSE(fs::exists(FileExtensionTag(copy)));
}

// What saves that were ended in their write window leave beside the file
// goes with the next open or save that holds the lock, and only that.
TEST_F(DocumentOpenSaveTest, LeftoversOfKilledSavesAreRemovedByTheLockHolder) {
    const std::wstring path = SavedDocument("site.vxd");
    const fs::path folder = dir.path;
    const std::vector<std::string> leftovers = {".site.vxd.a1B2c3", ".site.vxd.ZZZZZZ"};
    const std::vector<std::string> others = {".site.vxd.bak", ".site.vxd.a1B2c3d", ".other.vxd.a1B2c3", "site.vxd.a1B2c3",
                                             ".site.vxd.a-B2c3"};
    auto plant = [&] {
        for (const auto& n : leftovers) WriteBytes((folder / n).wstring(), std::vector<uint8_t>(4096, 'x'));
        for (const auto& n : others) WriteBytes((folder / n).wstring(), {'k'});
    };
    auto present = [&](const std::string& n) { return fs::exists(folder / n); };
    plant();
    {
        // Another process holds the document: its reader removes nothing.
        CVexoDoc holder;
        ASSERT_TRUE(holder.OnOpenDocument(path));
        for (const auto& n : leftovers) EXPECT_FALSE(present(n)) << n;
        plant();
        auto seen = RunChild("open", path, dir.path / "child.txt");
        EXPECT_EQ(seen["readonly"], "1");
        for (const auto& n : leftovers) EXPECT_TRUE(present(n)) << n << " belongs to the holder's save";
        // The holder's next save removes them.
        ASSERT_TRUE(holder.OnFileSave());
        for (const auto& n : leftovers) EXPECT_FALSE(present(n)) << n;
        holder.OnCloseDocument();
    }
    for (const auto& n : others) EXPECT_TRUE(present(n)) << n << " is not a save's temporary file";
}

// A save beyond the file-size limit: the program goes on and says why.
TEST_F(DocumentOpenSaveTest, ASaveBeyondTheFileSizeLimitIsReportedAsTooLarge) {
    const std::wstring path = SavedDocument("limit.vxd");
    auto seen = RunChild("filesize", path, dir.path / "child.txt");
    EXPECT_EQ(seen["survived"], "1");
    EXPECT_EQ(seen["saved"], "0");
    EXPECT_NE(seen["error"].find(ToUtf8(LoadResString(35644))), std::string::npos) << seen["error"];
    EXPECT_FALSE(fs::exists(dir.path / "big.vxd"));
    for (const auto& e : fs::directory_iterator(dir.path))
        EXPECT_EQ(e.path().filename().string().rfind(".big.vxd.", 0), std::string::npos) << e.path();
}

// Every refusal of an open leaves the document as it was: content, path,
// title, read-only state and locks, for a new document and for one that
// holds a file; and no later save touches the refused file.
TEST_F(DocumentOpenSaveTest, RefusedOpensLeaveTheDocumentAsItWas) {
    const std::wstring good = SavedDocument("good.vxd");
    const std::wstring plain = SavedDocument("plain.vxd");
    auto savedAt = [&](int revision, const std::string& name) {
        CVexoDoc::SaveAsRevision = revision;
        const std::wstring p = SavedDocument(name);
        CVexoDoc::SaveAsRevision = 0;
        return p;
    };
    const std::wstring rev148 = savedAt(148, "rev148.vxd");
    const std::wstring rev162 = savedAt(162, "rev162.vxd");
    std::wstring locked;
    {
        CVexoDoc doc;
        Fill(doc);
        doc.Password = L"Secret";
        doc.PasswordFlags = 0x201;
        locked = dir.File("locked.vxd");
        ASSERT_TRUE(doc.DoSave(&locked, true));
        doc.OnCloseDocument();
    }
    const std::wstring damaged = dir.File("damaged.vxd");
    {
        auto reader = CCompoundReader::OpenMemory(ReadBytes(good));
        CCompoundWriter w;
        for (const wchar_t* name : {L"Contents", L"ContentsRev153", L"ContentsRev200", L"ContentsRev256",
                                    L"ContentsRev275", L"ContentsRev300", L"ContentsRev350", L"ContentsRev400"}) {
            auto bytes = reader->ReadStream(name, 1 << 30);
            ASSERT_TRUE(bytes) << ToUtf8(name);
            if (std::wstring(name) == L"Contents") bytes->back() ^= 0x01;
            w.SetStream(name, *bytes);
        }
        WriteBytes(damaged, w.ToBytes());
    }
    // A host that fails for memory when the open asks for the keys: before
    // the records are read.
    struct FailingHost : ScriptedMessageHost {
        bool IsShiftDown() override { throw std::bad_alloc(); }
    };
    struct Case {
        const char* what;
        std::wstring file;
        std::function<void()> arrange;
        bool failingHost = false;
    };
    const Case cases[] = {
        {"revision 148", rev148, [] {}},
        {"revision 162", rev162, [] {}},
        {"a wrong password", locked,
         [] {
             SetPasswordPrompt([](const std::wstring&, std::wstring& entered) {
                 entered = L"wrong";
                 return true;
             });
         }},
        {"a damaged stream", damaged, [] {}},
        {"out of memory while the records are read", locked,
         [] { SetPasswordPrompt([](const std::wstring&, std::wstring&) -> bool { throw std::bad_alloc(); }); }},
        {"out of memory before the records are read", plain, [] {}, true},
    };
    for (const Case& c : cases) {
        for (bool loaded : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (loaded ? ", loaded document" : ", new document"));
            CVexoDoc doc;
            if (loaded) {
                ASSERT_TRUE(doc.OnOpenDocument(good));
            }
            const std::wstring content = Describe(doc), path = doc.PathName, title = doc.Title;
            const bool readOnly = doc.ReadOnly;
            const auto fileBefore = ReadBytes(c.file);
            c.arrange();
            host.shown.clear();
            std::vector<MessageRequest> shown;
            bool opened = true;
            if (c.failingHost) {
                FailingHost failing;
                opened = doc.OnOpenDocument(c.file);
                shown = failing.shown;
            } else {
                opened = doc.OnOpenDocument(c.file);
                shown = host.shown;
            }
            SetPasswordPrompt(nullptr);
            EXPECT_FALSE(opened);
            EXPECT_FALSE(shown.empty()) << "the refusal is reported";
            for (const auto& m : shown) EXPECT_EQ(m.text.find(L"Contents"), std::wstring::npos) << ToUtf8(m.text);
            EXPECT_EQ(Describe(doc), content);
            EXPECT_EQ(doc.PathName, path);
            EXPECT_EQ(doc.Title, title);
            EXPECT_EQ(doc.ReadOnly, readOnly);
            EXPECT_EQ(CVexoLockList::Instance().Holds(good), loaded);
            EXPECT_FALSE(CVexoLockList::Instance().Holds(c.file));
            EXPECT_FALSE(fs::exists(FileExtensionTag(c.file)));
            // Save goes where it went before the refused open.
            std::wstring proposed;
            SetSaveAsPrompt([&](CVexoDoc&, std::wstring& name, bool) {
                proposed = name;
                return false;
            });
            doc.Modified = true;
            doc.OnFileSave();
            SetSaveAsPrompt(nullptr);
            if (!loaded) {
                EXPECT_FALSE(CVexoDoc::EqualsPath(proposed, c.file)) << ToUtf8(proposed);
            }
            if (loaded) {
                EXPECT_TRUE(proposed.empty()) << "the loaded file is saved over itself";
            }
            EXPECT_EQ(ReadBytes(c.file), fileBefore);
            doc.OnCloseDocument();
        }
    }
    // The refused revision is told in the user's language, with the file
    // and its number.
    host.shown.clear();
    CVexoDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(rev162));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, LoadResString(61697) + L"\n" + rev162 + L"\n" + Format(LoadResString(35641), 162));
}

// The second process of the tests above.
TEST(DocumentChild, Run) {
    const char* mode = std::getenv("LUMORA_DOC_CHILD");
    if (!mode) GTEST_SKIP() << "runs only as the second process of a document test";
    const std::wstring path = FromUtf8(std::getenv("LUMORA_DOC_CHILD_PATH"));
    std::ofstream out(std::getenv("LUMORA_DOC_CHILD_OUT"));
    if (std::string(mode) == "unprivileged" && getuid() == 0) {
        ASSERT_EQ(setgid(65534), 0);
        ASSERT_EQ(setuid(65534), 0);
    }
    ScriptedMessageHost host;
    CVexoDoc doc;
    const bool opened = doc.OnOpenDocument(path);
    out << "opened " << opened << "\n";
    out << "readonly " << doc.ReadOnly << "\n";
    out << "message " << (host.shown.empty() ? std::string() : ToUtf8(host.shown[0].text)) << "\n";
    if (std::string(mode) == "unprivileged") {
        host.shown.clear();
        const std::wstring copy = (fs::path(path).parent_path() / "copy.vxd").wstring();
        out << "saved " << doc.DoSave(&copy, true) << "\n";
        out << "error " << (host.shown.empty() ? std::string() : ToUtf8(host.shown[0].text)) << "\n";
        return;
    }
    if (std::string(mode) == "saveas-same") {
        // The user accepts the name that Save As proposes: the holder's file.
        std::wstring proposed;
        SetSaveAsPrompt([&](CVexoDoc&, std::wstring& name, bool) {
            proposed = name;
            return true;
        });
        doc.KeyText = L"written by the second process";
        host.shown.clear();
        out << "saved " << doc.OnFileSave() << "\n";
        SetSaveAsPrompt(nullptr);
        out << "proposed " << ToUtf8(proposed) << "\n";
        out << "error " << (host.shown.empty() ? std::string() : ToUtf8(host.shown[0].text)) << "\n";
        out << "readonly " << doc.ReadOnly << "\n";
        doc.OnCloseDocument();
        return;
    }
    if (std::string(mode) == "filesize") {
        // Room for the lock file, not for the document.
        const rlimit limit{8192, 8192};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        host.shown.clear();
        const std::wstring copy = (fs::path(path).parent_path() / "big.vxd").wstring();
        out << "saved " << doc.DoSave(&copy, true) << "\n";
        std::string error = host.shown.empty() ? std::string() : ToUtf8(host.shown[0].text);
        std::replace(error.begin(), error.end(), '\n', ' ');
        out << "error " << error << "\n";
        out << "survived 1\n";
        doc.OnCloseDocument();
        return;
    }
    bool asked = false;
    SetSaveAsPrompt([&](CVexoDoc&, std::wstring&, bool) {
        asked = true;
        return false;
    });
    doc.OnFileSave();
    SetSaveAsPrompt(nullptr);
    out << "saveasked " << asked << "\n";
    doc.OnCloseDocument();
}

// A file whose tasks and assignments name task pools and resources that its
// pools lack: opening it asks about each kind and creates them after Yes; a
// read-only copy asks nothing and stays as read, nor does its refresh ask.
TEST_F(DocumentOpenSaveTest, OpeningOffersToCreateTheMissingPools) {
    const std::wstring path = dir.File("missing.vxd");
    {
        CVexoDoc doc;
        Fill(doc);
        CProject* p = doc.GetProject(0);
        auto* roof = static_cast<CTask*>(p->Tasks.NewElement());
        roof->Name = L"Roof truss";
        roof->Code = L"ROOF";
        p->Tasks.InsertTask(roof, nullptr, p->Tasks.GetLastRoot(), false, false);
        auto* hoist = static_cast<CRes*>(p->Assignments.NewElement());
        hoist->Code = L"HOIST";
        hoist->Name = L"Hoist";
        p->Assignments.Add(hoist);
        roof->AttachAssignment(hoist);
        ASSERT_TRUE(doc.DoSave(&path, true));
        doc.OnCloseDocument();
    }
    struct Case {
        const char* what;
        int answer;
        bool readOnly;
        bool created;
    };
    for (const Case c : {Case{"no", Msg::IdNo, false, false}, Case{"yes", Msg::IdYes, false, true},
                         Case{"read-only", Msg::IdYes, true, false}}) {
        SCOPED_TRACE(c.what);
        host.shown.clear();
        host.Push(c.answer);
        host.Push(c.answer);
        CVexoDoc doc;
        doc.ReadOnly = c.readOnly;
        ASSERT_TRUE(doc.OnOpenDocument(path));
        // The refresh after the open checks again what is still pending.
        doc.SetRecalcFlag();
        doc.RecalcAll();
        if (c.readOnly) {
            EXPECT_TRUE(host.shown.empty()) << ToUtf8(ShownText(host));
        } else {
            ASSERT_EQ(host.shown.size(), 2u) << ToUtf8(ShownText(host));
            EXPECT_EQ(host.shown[0].text.rfind(LoadResString(34419), 0), 0u);
            EXPECT_NE(host.shown[0].text.find(L"HOIST Hoist"), std::wstring::npos);
            EXPECT_EQ(host.shown[1].text.rfind(LoadResString(34420), 0), 0u);
            EXPECT_NE(host.shown[1].text.find(L"ROOF Roof truss"), std::wstring::npos);
        }
        CProject* p = doc.GetProject(0);
        CTask* roof = p->Tasks.GetTask(0);
        CResourcePool* made = doc.ResourcePools().FindByCode(L"HOIST");
        EXPECT_EQ(doc.ResourcePools().GetSize(), c.created ? 2 : 1);
        EXPECT_EQ(doc.TaskPools().GetSize(), c.created ? 2 : 1);
        EXPECT_EQ(made != nullptr, c.created);
        EXPECT_EQ(p->Assignments.GetRes(0)->Resource, made);
        ASSERT_EQ(roof->TaskPool != nullptr, c.created);
        if (c.created) {
            EXPECT_EQ(roof->TaskPool->Code, L"ROOF");
            EXPECT_EQ(roof->TaskPool->Name, L"Roof truss");
        }
        doc.OnCloseDocument();
    }
}

// A server link that records what documents ask of it.
struct RecordingServerLink : IServerProjectLink {
    RecordingServerLink() { SetServerProjectLink(this); }
    ~RecordingServerLink() override { SetServerProjectLink(nullptr); }
    std::wstring TimeStampOf(const std::wstring& id) override {
        asked.push_back(id);
        return L"2025-03-04T05:06:07";
    }
    void Release(CVexoDoc& doc) override { released.push_back(doc.ServerProjectIdText); }
    std::vector<std::wstring> asked, released;
};

TEST_F(DocumentOpenSaveTest, AServerProjectsReservationEndsOnceWithItsCloseOrItsLocalSave) {
    RecordingServerLink link;
    // Closing ends the reservation that the document holds, once.
    CVexoDoc held;
    held.ServerProjectIdText = L"41";
    held.HoldsServerReservation = true;
    held.OnCloseDocument();
    held.OnCloseDocument();
    EXPECT_EQ(link.released, std::vector<std::wstring>{L"41"});
    EXPECT_FALSE(held.HoldsServerReservation);
    // A document without the reservation has nothing to end.
    CVexoDoc other;
    other.ServerProjectIdText = L"42";
    other.OnCloseDocument();
    EXPECT_EQ(link.released.size(), 1u);
    // Saved as a local file, the document lets the reservation go; a save
    // that did not happen keeps it.
    CVexoDoc saved;
    Fill(saved);
    saved.ServerProjectIdText = L"43";
    saved.HoldsServerReservation = true;
    AnswerSaveAs(L"");
    EXPECT_FALSE(saved.OnFileSaveAs());
    EXPECT_TRUE(saved.HoldsServerReservation);
    AnswerSaveAs(dir.File("local.vxd"));
    ASSERT_TRUE(saved.OnFileSaveAs());
    EXPECT_EQ(link.released, (std::vector<std::wstring>{L"41", L"43"}));
    saved.OnCloseDocument();
    EXPECT_EQ(link.released.size(), 2u);
}

TEST_F(DocumentOpenSaveTest, AServerProjectsFileAsksTheLinkForTheServersTimeStamp) {
    struct Case {
        bool link;
        const wchar_t* stored;
        bool unchanged;
    };
    for (const Case c : {Case{true, L"2025-03-04T05:06:07", true}, Case{true, L"2025-03-04T05:06:08", false},
                         Case{false, L"2025-03-04T05:06:07", false}}) {
        std::unique_ptr<RecordingServerLink> link;
        if (c.link) link = std::make_unique<RecordingServerLink>();
        CVexoDoc doc;
        doc.PropertyRecord.SetProperty(L"QumoPROJLogin", L"planner");
        doc.PropertyRecord.SetProperty(L"QumoPROJDB", L"db.example");
        doc.PropertyRecord.SetProperty(L"QumoPROJID", L"7");
        doc.PropertyRecord.SetProperty(L"QumoTimeStamp", c.stored);
        doc.ReadServerKeys();
        EXPECT_EQ(doc.ServerCopyUnchanged, c.unchanged) << c.stored << " link " << c.link;
        if (link) {
            EXPECT_EQ(link->asked, std::vector<std::wstring>{L"7"});
        }
    }
}

}  // namespace
}  // namespace lumora::test
