// Project files read into a multi-project document as sub-projects under a
// master project: each takes its file's lock, a file whose lock file exists
// is refused with its holder's name and changes nothing, and a sub-project
// with changes asks before it goes; the list's names of files and folders.
#include <gtest/gtest.h>

#include <unistd.h>

#include "DocumentFixture.h"
#include "UndoFixture.h"
#include "document/MultiProject.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/core/TextUtil.h"
#include "model/schedule/tasks/Task.h"
#include "platform/FileLock.h"
#include "platform/Resources.h"

namespace lumora::test {
namespace {

class MultiProjectTest : public DocumentTest {
protected:
    void TearDown() override {
        CVexoLockList::Instance().ReleaseAll();
        DocumentTest::TearDown();
    }

    // A one-project file `name` whose project has that code and one task.
    std::wstring WriteProjectFile(const std::string& name, const std::wstring& code) {
        CVexoDoc doc;
        CProject* p = doc.GetProject(0);
        p->Code = code;
        p->Name = code + L" site";
        auto* t = static_cast<CTask*>(p->Tasks.NewElement());
        t->Name = code + L" Dig";
        t->Plan.Start = 1700000000;
        t->Plan.Dur = 8 * 3600;
        p->Tasks.InsertTask(t, nullptr, p->Tasks.GetLastRoot(), false, false);
        const std::wstring path = dir.File(name);
        doc.PathName = path;
        doc.SaveToStorage();
        return path;
    }

    // A one-project file `name` whose project has that code and a task of
    // each name, in order.
    std::wstring WriteTasksFile(const std::string& name, const std::wstring& code,
                                const std::vector<std::wstring>& tasks) {
        CVexoDoc doc;
        CProject* p = doc.GetProject(0);
        p->Code = code;
        p->Name = code + L" site";
        p->StatusTime = 1700000000 + 4 * 3600;
        for (const std::wstring& taskName : tasks) {
            auto* t = static_cast<CTask*>(p->Tasks.NewElement());
            t->Name = taskName;
            t->Plan.Start = 1700000000;
            t->Plan.Dur = 8 * 3600;
            p->Tasks.InsertTask(t, nullptr, p->Tasks.GetLastRoot(), false, false);
        }
        const std::wstring path = dir.File(name);
        doc.PathName = path;
        doc.SaveToStorage();
        return path;
    }

    static void MakeMaster(CVexoDoc& doc) { doc.StartMasterProject(L"Site", L"S1", {L"a", L"b", L"c", L"d", L"e"}); }

    static std::vector<std::wstring> Codes(CVexoDoc& doc) {
        std::vector<std::wstring> out;
        for (CBaseData* d : doc.Projects()) out.push_back(static_cast<CProject*>(d)->Code);
        return out;
    }
};

TEST_F(MultiProjectTest, ItemTextsBareNamesAndTheFilter) {
    struct Case {
        std::wstring text, bare;
    };
    for (const Case& c : {Case{L"B.vxd (anna)", L"B.vxd"}, Case{L"B.vxd", L"B.vxd"},
                          Case{L"Plan (old).vxd", L"Plan (old).vxd"}, Case{L"A.b.vxd (x y)", L"A.b.vxd"},
                          Case{L"noext (x)", L"noext (x)"}, Case{L"C.vxd (open", L"C.vxd (open"}}) {
        EXPECT_EQ(BareProjectFileName(c.text), c.bare) << ToUtf8(c.text);
    }
    EXPECT_EQ(ProjectFileItemText(L"B.vxd", L"anna"), L"B.vxd (anna)");
    EXPECT_EQ(ProjectFileItemText(L"B.vxd", L""), L"B.vxd");
    EXPECT_TRUE(MatchesProjectFilter(L"Plan.vxd", L"pl"));
    EXPECT_FALSE(MatchesProjectFilter(L"Oldplan.vxd", L"pl"));
    EXPECT_TRUE(MatchesProjectFilter(L"Oldplan.vxd", L""));
}

TEST_F(MultiProjectTest, AScanListsFoldersThenProjectFilesAndFollowsNoLink) {
    fs::create_directories(fs::path(dir.File("Sub")));
    fs::create_directories(fs::path(dir.File("Other")));
    for (const char* name : {"B.vxd", "A.vxk", "notes.txt", "C.vx", "D.vxdd"}) WriteBytes(dir.File(name), {1, 2, 3});
    ASSERT_EQ(::symlink(ToUtf8(dir.File("Sub")).c_str(), ToUtf8(dir.File("Loop")).c_str()), 0);
    ASSERT_EQ(::symlink(ToUtf8(dir.File("B.vxd")).c_str(), ToUtf8(dir.File("Linked.vxd")).c_str()), 0);
    std::vector<std::wstring> names;
    std::vector<bool> folders;
    for (const ProjectFolderEntry& e : ScanProjectFolder(dir.File(""))) {
        names.push_back(e.Name);
        folders.push_back(e.Folder);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Other", L"Sub", L"A.vxk", L"B.vxd"}));
    EXPECT_EQ(folders, (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(ScanProjectFolder(dir.File("Missing")).empty());
}

TEST_F(MultiProjectTest, CheckedFilesJoinTheMasterAndTakeTheirLocks) {
    const std::wstring a = WriteProjectFile("A.vxd", L"A"), c = WriteProjectFile("C.vxd", L"C");
    CVexoDoc doc;
    MakeMaster(doc);
    EXPECT_EQ(doc.Title, L"S1");
    EXPECT_EQ(doc.GetMasterFlag(), 1);
    std::wstring text;
    ASSERT_TRUE(doc.MasterProject->GetFieldText(CProjectArray::kFirstTextField + 4, text));
    EXPECT_EQ(text, L"e");
    // The untitled placeholder goes once files come in.
    ASSERT_TRUE(CVexoDoc::IsUntitledPlaceholder(*doc.GetProject(0)));
    doc.RemoveProjectFromList(*doc.GetProject(0));
    CLockRecord holder;
    EXPECT_EQ(doc.AddSubProjectFile(a, holder), CVexoDoc::SubProjectAdd::Added);
    EXPECT_EQ(doc.AddSubProjectFile(c, holder), CVexoDoc::SubProjectAdd::Added);
    EXPECT_EQ(Codes(doc), (std::vector<std::wstring>{L"A", L"C"}));
    ASSERT_EQ(doc.FindProjectByFile(c), doc.GetProject(1));
    EXPECT_EQ(doc.GetProject(1)->Tasks.GetSize(), 1);
    EXPECT_TRUE(doc.MultiProject);
    EXPECT_EQ(doc.GetProject(1)->Tasks.Master, &doc.MasterProject->Tasks);
    // Both locks are held: another holder cannot take them.
    EXPECT_EQ(ProbeLockFile(FileExtensionTag(a), CLockRecord::kSize, nullptr), LockFileState::Held);
    EXPECT_EQ(ReadProjectFileLock(c).Holder(), CurrentUserName());
    // A second check of the same file reads nothing.
    EXPECT_EQ(doc.AddSubProjectFile(c, holder), CVexoDoc::SubProjectAdd::Added);
    EXPECT_EQ(doc.Projects().GetSize(), 2);
    // Unchanged, a project goes without a question and frees its file.
    EXPECT_EQ(doc.DropSubProject(*doc.GetProject(0)), 1);
    EXPECT_TRUE(host.shown.empty());
    EXPECT_FALSE(fs::exists(fs::path(FileExtensionTag(a))));
    EXPECT_EQ(Codes(doc), (std::vector<std::wstring>{L"C"}));
    // The last one out leaves one empty project and no multi-project mode.
    EXPECT_EQ(doc.DropSubProject(*doc.GetProject(0)), 1);
    doc.SettleProjectList();
    EXPECT_EQ(doc.Projects().GetSize(), 1);
    EXPECT_FALSE(doc.MultiProject);
}

TEST_F(MultiProjectTest, AHeldOrLeftBehindLockFileRefusesTheFileAndChangesNothing) {
    const std::wstring b = WriteProjectFile("B.vxd", L"B");
    const std::wstring lockPath = FileExtensionTag(b);
    CLockRecord theirs;
    theirs.SetUserName(L"colleague");
    theirs.SetTime(CLockRecord::kSince, 1700000000);
    CVexoDoc doc;
    MakeMaster(doc);
    const std::wstring before = Describe(doc);
    {
        // Held by another open file (as another process holds it).
        std::unique_ptr<CHeldLockFile> lock = CHeldLockFile::Acquire(lockPath);
        ASSERT_TRUE(lock);
        lock->Write(theirs.ToBytes());
        CLockRecord holder;
        EXPECT_EQ(doc.AddSubProjectFile(b, holder), CVexoDoc::SubProjectAdd::Held);
        EXPECT_EQ(holder.UserName(), L"colleague");
        EXPECT_EQ(holder.Time(CLockRecord::kSince), 1700000000);
        EXPECT_EQ(Describe(doc), before);
        EXPECT_EQ(ReadBytes(lockPath), theirs.ToBytes());
        // Not even Shift and Ctrl take a live holder's lock.
        host.shiftDown = host.ctrlDown = true;
        EXPECT_EQ(doc.AddSubProjectFile(b, holder), CVexoDoc::SubProjectAdd::Held);
        host.shiftDown = host.ctrlDown = false;
    }
    // The holder ended without removing its lock file: it stays behind.
    WriteBytes(lockPath, theirs.ToBytes());
    CLockRecord holder;
    EXPECT_EQ(doc.AddSubProjectFile(b, holder), CVexoDoc::SubProjectAdd::Held) << "a stale lock file still refuses";
    EXPECT_EQ(holder.UserName(), L"colleague");
    EXPECT_EQ(Describe(doc), before);
    host.shiftDown = host.ctrlDown = true;
    EXPECT_EQ(doc.AddSubProjectFile(b, holder), CVexoDoc::SubProjectAdd::Added) << "the forced unlock removes it";
    EXPECT_EQ(ReadProjectFileLock(b).Holder(), CurrentUserName());
}

TEST_F(MultiProjectTest, OddLockFilesAndFilesThatAreNoProjectsChangeNothing) {
    const std::wstring b = WriteProjectFile("B.vxd", L"B");
    // Three bytes: the record's missing bytes read as zeros, so the half
    // unit ends the name.
    WriteBytes(FileExtensionTag(b), {'J', 0, 'o'});
    EXPECT_EQ(ReadProjectFileLock(b).Holder(), L"Jo");
    // 408 bytes without a terminator: the name ends after its 64 units.
    std::vector<uint8_t> full(CLockRecord::kSize);
    for (size_t i = 0; i < full.size(); i += 2) full[i] = 'x';
    WriteBytes(FileExtensionTag(b), full);
    EXPECT_EQ(ReadProjectFileLock(b).Holder(), std::wstring(64, L'x'));
    EXPECT_EQ(ProjectFileItemText(L"B.vxd", ReadProjectFileLock(b).Holder()), L"B.vxd (" + std::wstring(64, L'x') + L")");
    fs::remove(fs::path(FileExtensionTag(b)));

    CVexoDoc doc;
    MakeMaster(doc);
    const std::wstring before = Describe(doc);
    const std::wstring text = dir.File("Text.vxd");
    WriteBytes(text, {'p', 'l', 'a', 'n', '\n'});
    // Two projects in one file.
    CVexoDoc two;
    two.AddProject(new CProject);
    two.GetProject(1)->File = dir.File("Y.vxd");
    two.PathName = dir.File("Two.vxd");
    two.SaveToStorage();
    for (const std::wstring& path : {text, two.PathName}) {
        CLockRecord holder;
        EXPECT_EQ(doc.AddSubProjectFile(path, holder), CVexoDoc::SubProjectAdd::Unreadable) << ToUtf8(path);
        EXPECT_EQ(Describe(doc), before);
        EXPECT_FALSE(fs::exists(fs::path(FileExtensionTag(path))));
    }
    // The document's own file is no sub-project.
    doc.PathName = b;
    CLockRecord holder;
    EXPECT_EQ(doc.AddSubProjectFile(b, holder), CVexoDoc::SubProjectAdd::Own);
    EXPECT_EQ(Describe(doc), before);
}

TEST_F(MultiProjectTest, ASubProjectWithChangesAsksBeforeItGoes) {
    const std::wstring c = WriteProjectFile("C.vxd", L"C");
    CVexoDoc doc;
    MakeMaster(doc);
    CLockRecord holder;
    ASSERT_EQ(doc.AddSubProjectFile(c, holder), CVexoDoc::SubProjectAdd::Added);
    CProject* p = doc.FindProjectByFile(c);
    ASSERT_TRUE(p);
    p->Name = L"Changed";
    const std::vector<uint8_t> fileBefore = ReadBytes(c);

    host.Push(Msg::IdCancel);
    EXPECT_EQ(doc.DropSubProject(*p), 0);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, Format(LoadResString(772), c));
    EXPECT_EQ(doc.FindProjectByFile(c), p) << "Cancel keeps it";
    EXPECT_EQ(ProbeLockFile(FileExtensionTag(c), CLockRecord::kSize, nullptr), LockFileState::Held);

    host.Push(Msg::IdNo);
    EXPECT_EQ(doc.DropSubProject(*p), 1);
    EXPECT_EQ(doc.FindProjectByFile(c), nullptr);
    EXPECT_EQ(ReadBytes(c), fileBefore) << "No drops the changes";
    // Its lock is free for another holder.
    EXPECT_TRUE(CHeldLockFile::Acquire(FileExtensionTag(c)));

    // Yes writes the changes into the file first.
    fs::remove(fs::path(FileExtensionTag(c)));
    ASSERT_EQ(doc.AddSubProjectFile(c, holder), CVexoDoc::SubProjectAdd::Added);
    doc.FindProjectByFile(c)->Name = L"Kept";
    host.Push(Msg::IdYes);
    EXPECT_EQ(doc.DropSubProject(*doc.FindProjectByFile(c)), 1);
    CVexoDoc reread;
    ASSERT_TRUE(reread.OpenFile(c, true, true));
    EXPECT_EQ(reread.GetProject(0)->Name, L"Kept");
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// A whole-document step in a document of sub-project files, with and
// without a master, as made and as read back from its file: undo and redo
// give each state back, with every project.
TEST_F(MultiProjectTest, AWholeDocumentStepUndoesWithItsSubProjectFiles) {
    UndoOptions options;
    const std::wstring a = WriteProjectFile("A.vxd", L"A"), c = WriteProjectFile("C.vxd", L"C");
    for (const bool master : {true, false}) {
        for (const bool reopened : {false, true}) {
            SCOPED_TRACE(std::string(master ? "with a master" : "without a master") + (reopened ? ", reopened" : ""));
            const std::wstring path = dir.File(master ? "Master.vxd" : "Plain.vxd");
            auto doc = std::make_unique<CVexoDoc>();
            if (master) {
                MakeMaster(*doc);
                doc->RemoveProjectFromList(*doc->GetProject(0));
            }
            CLockRecord holder;
            ASSERT_EQ(doc->AddSubProjectFile(a, holder), CVexoDoc::SubProjectAdd::Added);
            ASSERT_EQ(doc->AddSubProjectFile(c, holder), CVexoDoc::SubProjectAdd::Added);
            if (reopened) {
                doc->PathName = path;
                ASSERT_NE(doc->SaveToStorage(), 0);
                doc.reset();
                CVexoLockList::Instance().ReleaseAll();
                doc = std::make_unique<CVexoDoc>();
                ASSERT_TRUE(doc->OpenFile(path, false, true));
            }
            const std::vector<std::wstring> codes = Codes(*doc);
            ASSERT_GE(codes.size(), 2u);
            const int n = doc->Projects().GetSize();
            // A file of several projects reads back under a master.
            const bool hasMaster = doc->MasterProject != nullptr;
            EXPECT_TRUE(hasMaster || !master);
            CProject* last = doc->GetProject(n - 1);
            ASSERT_TRUE(CommitStep(*doc, [](CEditCommit& step) { step.Document(); }, [&] { last->Name = L"Renamed"; }));
            host.shown.clear();
            ASSERT_EQ(doc->Undo(), 1) << "the step applies";
            EXPECT_TRUE(host.shown.empty()) << (host.shown.empty() ? "" : ToUtf8(host.shown[0].text));
            EXPECT_EQ(Codes(*doc), codes) << "every project is back";
            ASSERT_EQ(doc->Projects().GetSize(), n);
            EXPECT_EQ(doc->GetProject(n - 1)->Name, L"C site");
            EXPECT_EQ(doc->GetProject(n - 1)->Tasks.GetSize(), 1);
            EXPECT_TRUE(doc->MultiProject);
            EXPECT_EQ(doc->MasterProject != nullptr, hasMaster);
            EXPECT_FALSE(doc->PathName.empty() && reopened) << "still the document's file";
            ASSERT_EQ(doc->Redo(), 1);
            EXPECT_EQ(Codes(*doc), codes);
            EXPECT_EQ(doc->GetProject(n - 1)->Name, L"Renamed");
            doc.reset();
            CVexoLockList::Instance().ReleaseAll();
        }
    }
}

// A snapshot dropped on another project is copied into its progress list:
// its name, start and lines, and the items of the tasks that project has
// under the same id and name. One step: undo takes the copy away, redo
// brings it back, and the project's own file keeps it.
TEST_F(MultiProjectTest, ASnapshotCopiedIntoAnotherProjectIsOneStepAndItsFileKeepsIt) {
    UndoOptions options;
    const std::wstring a = WriteTasksFile("A.vxd", L"A", {L"Dig", L"Pour"});
    const std::wstring b = WriteTasksFile("B.vxd", L"B", {L"Dig", L"Form"});
    const std::wstring path = dir.File("Master.vxd");
    {
        CVexoDoc doc;
        MakeMaster(doc);
        doc.RemoveProjectFromList(*doc.GetProject(0));
        CLockRecord holder;
        ASSERT_EQ(doc.AddSubProjectFile(a, holder), CVexoDoc::SubProjectAdd::Added);
        ASSERT_EQ(doc.AddSubProjectFile(b, holder), CVexoDoc::SubProjectAdd::Added);
        CProject* from = doc.FindProjectByFile(a);
        CProject* onto = doc.FindProjectByFile(b);
        ASSERT_TRUE(from && onto);
        CProgressInfo* source = from->Progress.TakeSnapshot(L"Week 47");
        ASSERT_TRUE(source);
        source->Line.Width = 3;
        source->Visible = 0;
        ASSERT_EQ(from->Progress.TaskItems.GetSize(), 2);
        const auto* dig = static_cast<CTask*>(from->Tasks.GetAt(0));
        const auto* pour = static_cast<CTask*>(from->Tasks.GetAt(1));
        ASSERT_EQ(onto->Tasks.GetSize(), 2);
        ASSERT_EQ(onto->Tasks.GetAt(0)->Id, dig->Id) << "both plans number their tasks alike";
        ASSERT_EQ(onto->Tasks.GetAt(1)->Id, pour->Id);
        from->Progress.FindTaskItem(source->Id, dig->Id)->Moment = 1700000000 + 2 * 3600;

        // Into its own list, or with a project of no document: nothing.
        const size_t steps = doc.UndoStack.size();
        EXPECT_EQ(CopyProgressSnapshot(doc, *source, *from), nullptr);
        CProject stray;
        EXPECT_EQ(CopyProgressSnapshot(doc, *source, stray), nullptr);
        EXPECT_EQ(doc.UndoStack.size(), steps) << "no step";

        CProgressInfo* copy = CopyProgressSnapshot(doc, *source, *onto);
        ASSERT_TRUE(copy);
        ASSERT_EQ(onto->Progress.GetSize(), 1);
        EXPECT_EQ(onto->Progress.GetSnapshot(0), copy);
        EXPECT_EQ(copy->Snapshots(), &onto->Progress);
        EXPECT_EQ(copy->Name, L"Week 47");
        EXPECT_EQ(copy->Start, source->Start);
        EXPECT_EQ(copy->Visible, 0);
        EXPECT_EQ(copy->Line.Width, 3);
        EXPECT_EQ(from->Progress.GetSize(), 1) << "the source stays";
        // Dig is the same task in both; B's second task is another one.
        ASSERT_EQ(onto->Progress.TaskItems.GetSize(), 1);
        const CTaskProgressItem* item = onto->Progress.FindTaskItem(copy->Id, dig->Id);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Moment, 1700000000 + 2 * 3600);
        EXPECT_EQ(onto->Progress.FindTaskItem(copy->Id, pour->Id), nullptr);
        ASSERT_EQ(doc.UndoStack.size(), steps + 1) << "one step";
        EXPECT_NE(doc.UndoCaptions().front().find(LoadResString(36258)), std::wstring::npos);

        ASSERT_EQ(doc.Undo(), 1);
        EXPECT_EQ(onto->Progress.GetSize(), 0) << "undo takes the copy away";
        EXPECT_EQ(onto->Progress.TaskItems.GetSize(), 0);
        EXPECT_EQ(from->Progress.GetSize(), 1);
        ASSERT_EQ(doc.Redo(), 1);
        ASSERT_EQ(onto->Progress.GetSize(), 1);
        EXPECT_EQ(onto->Progress.GetSnapshot(0)->Name, L"Week 47");
        EXPECT_EQ(onto->Progress.TaskItems.GetSize(), 1);

        // Save writes each project into its own file (a first write made
        // the document's own).
        doc.PathName = path;
        ASSERT_NE(doc.SaveToStorage(), 0);
        ASSERT_TRUE(doc.OnFileSave());
    }
    CVexoLockList::Instance().ReleaseAll();
    CVexoDoc reread;
    ASSERT_TRUE(reread.OpenFile(path, false, true));
    CProject* onto = reread.FindProjectByFile(b);
    ASSERT_TRUE(onto);
    ASSERT_EQ(onto->Progress.GetSize(), 1) << "the project's file keeps the copy";
    EXPECT_EQ(onto->Progress.GetSnapshot(0)->Name, L"Week 47");
    EXPECT_EQ(onto->Progress.TaskItems.GetSize(), 1);
}

}  // namespace
}  // namespace lumora::test
