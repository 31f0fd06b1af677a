// Projects in files of their own: a document of several projects saved
// into a folder writes each project into "<code> <name>.vxd" there, which
// opens alone; an existing project file keeps what else it holds; and a
// project takes and gives up the lock of its file.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "model/records/EditCommit.h"
#include "model/records/archive/VexoArchive.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/FileLock.h"
#include "platform/Resources.h"

#include <sys/stat.h>
#include "DocumentImage.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/SupplyArray.h"

namespace lumora::test {
namespace {

// The identity of a file on disk: a save writes a new file and renames it
// over the old one, so a file written again is another file.
std::pair<uint64_t, int64_t> FileIdentity(const std::wstring& path) {
    struct stat st {};
    if (::stat(fs::path(path).c_str(), &st) != 0) return {0, 0};
    return {static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Records the progress bar's calls as text.
struct ProgressRecorder : IDocumentProgress {
    void ShowProgress(CVexoDoc&, int lower, int upper) override { calls.push_back(Format(L"show %d-%d", lower, upper)); }
    void SetProgress(CVexoDoc&, int position) override { calls.push_back(Format(L"at %d", position)); }
    void HideProgress(CVexoDoc&) override { calls.push_back(L"hide"); }
    std::vector<std::wstring> calls;
};

class ProjectFilesTest : public DocumentTest {
protected:
    void TearDown() override {
        CVexoLockList::Instance().ReleaseAll();
        DocumentTest::TearDown();
    }

    // A project with two linked tasks on the document's first place, of
    // the document's first task pool, the first with an assignment.
    static CProject* AddProject(CVexoDoc& doc, const std::wstring& code, const std::wstring& name, bool first) {
        CProject* p = first ? doc.GetProject(0) : new CProject;
        if (!first) doc.AddProject(p);
        p->Code = code;
        p->Name = name;
        CTask* previous = nullptr;
        for (const wchar_t* step : {L"Dig", L"Pour"}) {
            auto* t = static_cast<CTask*>(p->Tasks.NewElement());
            t->Name = code + L" " + step;
            t->Plan.Start = TIME::MakeTime(2026, 3, 2, 8);
            t->Plan.Dur = 2 * 8 * 3600;
            p->Tasks.InsertTask(t, nullptr, p->Tasks.GetLastRoot(), false, false);
            t->SetTaskPool(static_cast<CTaskPool*>(doc.TaskPools().GetAt(0)));
            t->SetPlace(static_cast<CPlace*>(doc.GetPlaceArray().GetAt(0)), false);
            if (previous) {
                auto* l = static_cast<CLink*>(p->Links.NewElement());
                l->Pred = previous;
                l->Succ = t;
                l->Type = LinkType::FinishStart;
                p->AddLink(l);
            } else {
                auto* a = static_cast<CRes*>(p->Assignments.NewElement());
                a->Code = L"CR1";
                a->Name = L"Crane";
                p->Assignments.Add(a);
                t->AttachAssignment(a);
            }
            previous = t;
        }
        return p;
    }

    // Everything of one project that the test compares, as text.
    static std::wstring Contents(CProject& p) {
        std::wstring s = p.Code + L"|" + p.Name + L"|";
        for (CBaseData* d : p.Tasks) {
            auto* t = static_cast<CTask*>(d);
            s += t->Name + L" place " + (t->GetPlace() ? t->GetPlace()->Code : L"-") + L" pool " +
                 (t->TaskPool ? t->TaskPool->Code : L"-") + L" res " +
                 (t->FirstRes && t->FirstRes->Resource ? t->FirstRes->Resource->Code : L"-") + L" links " +
                 std::to_wstring(t->Links.size()) + L";";
        }
        return s + L"links " + std::to_wstring(p.Links.GetSize());
    }

    // The record of another user's lock.
    static CLockRecord ColleaguesRecord() {
        CLockRecord r;
        r.SetUserName(L"colleague");
        r.SetTime(CLockRecord::kSince, 1700000000);
        return r;
    }

    void MakeTwoProjects(CVexoDoc& doc) {
        Fill(doc);
        AddProject(doc, L"N1", L"North", true);
        AddProject(doc, L"S2", L"South", false);
        doc.RelinkData(0);
        doc.RecalcAll();
    }

    // Two projects saved as Site.vxd with a file of its own each.
    std::wstring SaveWithProjectFiles(CVexoDoc& doc) {
        MakeTwoProjects(doc);
        doc.SaveProjectsToOwnFiles = true;
        host.Push(Msg::IdYes);
        const std::wstring path = dir.File("Site.vxd");
        EXPECT_TRUE(doc.DoSave(&path, true));
        EXPECT_TRUE(fs::exists(dir.File("N1 North.vxd")));
        EXPECT_TRUE(fs::exists(dir.File("S2 South.vxd")));
        return path;
    }
};

// Another file's project appended to the open one: its tasks, links and
// assignments after the open project's, one undo step giving the bytes
// back; a file that cannot be read and a multi-project document change
// nothing and record no step.
TEST_F(ProjectFilesTest, AnAppendedProjectFileIsOneStepAndABadFileChangesNothing) {
    // A one-project file of the code's tasks.
    auto write = [this](const char* file, const wchar_t* code, const wchar_t* name) {
        const std::wstring path = dir.File(file);
        CVexoDoc made;
        Fill(made);
        AddProject(made, code, name, true);
        made.RelinkData(0);
        made.RecalcAll();
        EXPECT_TRUE(made.DoSave(&path, true));
        made.OnCloseDocument();
        return path;
    };
    const std::wstring other = write("Other.vxd", L"S2", L"South");
    const std::wstring open = write("Open.vxd", L"N1", L"North");
    // As a planner has it: read from its file.
    CVexoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(open)) << ToUtf8(doc.LastLoadError);
    std::vector<uint8_t> before;
    test::SaveImage(doc, before);
    const int position = doc.UndoPosition;

    ASSERT_TRUE(doc.AppendProjectFile(other));
    CProject& p = *doc.GetProject(0);
    ASSERT_EQ(p.Tasks.GetSize(), 4);
    EXPECT_EQ(static_cast<CTask*>(p.Tasks.GetAt(2))->Name, L"S2 Dig");
    EXPECT_EQ(static_cast<CTask*>(p.Tasks.GetAt(3))->Name, L"S2 Pour");
    EXPECT_EQ(p.Links.GetSize(), 2) << "the appended link comes along";
    EXPECT_EQ(p.Assignments.GetSize(), 2);
    EXPECT_EQ(doc.UndoPosition, position + 1);
    EXPECT_FALSE(CVexoLockList::Instance().Holds(other)) << "the other file is read without its lock";
    doc.Undo(1);
    std::vector<uint8_t> undone;
    test::SaveImage(doc, undone);
    EXPECT_EQ(undone, before) << "one step takes the whole append back";

    // Not a document file, missing, cut short: false, nothing changed.
    const int kept = doc.UndoPosition;
    for (const std::wstring& bad : UnreadableDocuments(dir, other)) {
        SCOPED_TRACE(ToUtf8(bad));
        const size_t told = host.shown.size();
        EXPECT_FALSE(doc.AppendProjectFile(bad));
        EXPECT_EQ(host.shown.size(), told + 1) << "the read says why";
        std::vector<uint8_t> now;
        test::SaveImage(doc, now);
        EXPECT_EQ(now, before);
        EXPECT_EQ(doc.UndoPosition, kept);
    }

    // A multi-project document takes nothing this way.
    doc.MultiProject = true;
    EXPECT_FALSE(doc.AppendProjectFile(other));
    EXPECT_EQ(doc.GetProject(0)->Tasks.GetSize(), 2);
    doc.OnCloseDocument();
}

TEST_F(ProjectFilesTest, ATwoProjectDocumentWritesEachProjectToAFileOfItsOwn) {
    CVexoDoc doc;
    MakeTwoProjects(doc);
    const std::wstring north = Contents(*doc.GetProject(0));
    const std::wstring south = Contents(*doc.GetProject(1));
    doc.SaveProjectsToOwnFiles = true;
    // Saved into a new folder: the projects are to go there too.
    host.Push(Msg::IdYes);
    const std::wstring path = dir.File("Site.vxd");
    ASSERT_TRUE(doc.DoSave(&path, true));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, LoadResString(34490));

    const std::wstring northFile = dir.File("N1 North.vxd");
    const std::wstring southFile = dir.File("S2 South.vxd");
    ASSERT_TRUE(fs::exists(northFile));
    ASSERT_TRUE(fs::exists(southFile));
    EXPECT_EQ(doc.GetProject(0)->File, northFile);
    EXPECT_EQ(doc.GetProject(1)->File, southFile);
    EXPECT_TRUE(doc.GetProject(0)->LoadedFromFile);
    EXPECT_FALSE(doc.MoveSubProjects) << "the projects moved once; later images move nothing";

    // Each file opens alone, with the places, pools and resources that its
    // tasks name.
    for (auto [file, expected] : {std::pair{northFile, north}, std::pair{southFile, south}}) {
        SCOPED_TRACE(ToUtf8(file));
        CVexoDoc alone;
        ASSERT_TRUE(alone.OnOpenDocument(file)) << ToUtf8(alone.LastLoadError);
        ASSERT_EQ(alone.Projects().GetSize(), 1);
        EXPECT_TRUE(alone.GetProject(0)->File.empty());
        EXPECT_EQ(Contents(*alone.GetProject(0)), expected);
        alone.OnCloseDocument();
    }
    EXPECT_EQ(host.shown.size(), 1u) << "nothing was missing in the project files";

    // The document names the files and reads its projects from them.
    doc.OnCloseDocument();
    CVexoDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path)) << ToUtf8(again.LastLoadError);
    ASSERT_EQ(again.Projects().GetSize(), 2);
    EXPECT_EQ(Contents(*again.GetProject(0)), north);
    EXPECT_EQ(Contents(*again.GetProject(1)), south);
    again.OnCloseDocument();
}

TEST_F(ProjectFilesTest, WithoutTheFlagOrInTheSameFolderNoProjectFilesAreWritten) {
    CVexoDoc doc;
    MakeTwoProjects(doc);
    host.Push(Msg::IdYes);
    const std::wstring path = dir.File("Site.vxd");
    ASSERT_TRUE(doc.DoSave(&path, true));
    EXPECT_FALSE(fs::exists(dir.File("N1 North.vxd")));
    EXPECT_TRUE(doc.GetProject(0)->File.empty());

    // Saving again into the document's own folder asks nothing and writes
    // no project files.
    doc.SaveProjectsToOwnFiles = true;
    const size_t asked = host.shown.size();
    const std::wstring copy = dir.File("Site copy.vxd");
    ASSERT_TRUE(doc.DoSave(&copy, true));
    EXPECT_EQ(host.shown.size(), asked);
    EXPECT_FALSE(fs::exists(dir.File("N1 North.vxd")));
    doc.OnCloseDocument();
}

TEST_F(ProjectFilesTest, AnExistingProjectFileKeepsWhatElseItHolds) {
    CVexoDoc doc;
    MakeTwoProjects(doc);
    const std::wstring file = dir.File("N1 North.vxd");
    ASSERT_TRUE(doc.GetProject(0)->CopyToMasterProject(file, false, L""));
    EXPECT_TRUE(doc.GetProject(0)->File.empty()) << "without move the project keeps its path";
    // The file gains a task pool of its own.
    {
        CVexoDoc other;
        ASSERT_TRUE(other.OnOpenDocument(file));
        auto* pool = static_cast<CTaskPool*>(other.TaskPools().NewElement());
        pool->Code = L"ROOF";
        pool->Name = L"Roofing";
        other.TaskPools().Add(pool);
        ASSERT_TRUE(other.DoSave(&file, true));
        other.OnCloseDocument();
    }
    // The project changes and is written into the file again.
    CProject* p = doc.GetProject(0);
    p->Name = L"North wing";
    p->Tasks.GetTask(0)->Name = L"N1 Excavate";
    ASSERT_TRUE(p->CopyToMasterProject(file, true, L""));
    EXPECT_EQ(p->File, file);
    CVexoDoc back;
    ASSERT_TRUE(back.OnOpenDocument(file));
    ASSERT_EQ(back.Projects().GetSize(), 1);
    EXPECT_EQ(Contents(*back.GetProject(0)), Contents(*p));
    EXPECT_EQ(back.TaskPools().GetSize(), doc.TaskPools().GetSize() + 1);
    back.OnCloseDocument();
    doc.OnCloseDocument();
}

TEST_F(ProjectFilesTest, AFileThatCannotBeReadIsNotReplaced) {
    CVexoDoc doc;
    MakeTwoProjects(doc);
    const std::wstring file = dir.File("N1 North.vxd");
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'l', 'a', 'n'};
    WriteBytes(file, junk);
    EXPECT_FALSE(doc.GetProject(0)->CopyToMasterProject(file, true, L""));
    EXPECT_EQ(ReadBytes(file), junk);
    EXPECT_TRUE(doc.GetProject(0)->File.empty());
    EXPECT_FALSE(host.shown.empty()) << "the failure is reported";
}

TEST_F(ProjectFilesTest, AProjectTakesAndGivesUpTheLockOfItsFile) {
    CVexoDoc doc;
    CProject* p = doc.GetProject(0);
    const std::wstring file = dir.File("Own.vxd");
    const std::wstring lockPath = FileExtensionTag(file);
    ASSERT_TRUE(p->LockFile(file, true));
    EXPECT_TRUE(p->HoldsFileLock);
    ASSERT_TRUE(fs::exists(lockPath));
    CLockRecord held;
    held.Assign(ReadBytes(lockPath));
    EXPECT_EQ(held.UserName(), CurrentUserName());
    EXPECT_GT(held.Time(CLockRecord::kSince), 0);
    // Held open: nobody may delete it away.
    EXPECT_EQ(ProbeLockFile(lockPath, CLockRecord::kSize, nullptr), LockFileState::Held);
    // Taking it again changes nothing.
    ASSERT_TRUE(p->LockFile(file, true));
    EXPECT_TRUE(CVexoLockList::Instance().Holds(file));

    ASSERT_TRUE(p->LockFile(file, false));
    EXPECT_FALSE(p->HoldsFileLock);
    EXPECT_FALSE(fs::exists(lockPath));
    EXPECT_FALSE(CVexoLockList::Instance().Holds(file));
}

TEST_F(ProjectFilesTest, AnotherHoldersLockIsReadAndALeftOverOneTakenOverOnlyWhenForced) {
    CVexoDoc doc;
    CProject* p = doc.GetProject(0);
    const std::wstring file = dir.File("Shared.vxd");
    const std::wstring lockPath = FileExtensionTag(file);
    const CLockRecord theirs = ColleaguesRecord();
    {
        // Another holder keeps the lock file open.
        std::unique_ptr<CHeldLockFile> other = CHeldLockFile::Acquire(lockPath);
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(other->Write(theirs.ToBytes()));
        EXPECT_FALSE(p->LockFile(file, true));
        EXPECT_FALSE(p->HoldsFileLock);
        CLockRecord seen;
        seen.Bytes = p->LockRecordBytes;
        EXPECT_EQ(seen.UserName(), L"colleague");
        EXPECT_EQ(seen.Time(CLockRecord::kSince), 1700000000);
        other->Release();
    }
    // A lock file that its holder left behind still names who had it: it
    // refuses the lock until the user forces it.
    WriteBytes(lockPath, theirs.ToBytes());
    p->File = file;
    p->LockRecordBytes = {};
    EXPECT_FALSE(p->LockFile(file, true));
    EXPECT_FALSE(p->HoldsFileLock);
    CLockRecord seen;
    seen.Bytes = p->LockRecordBytes;
    EXPECT_EQ(seen.UserName(), L"colleague");
    EXPECT_EQ(ReadBytes(lockPath), theirs.ToBytes());

    host.shiftDown = host.ctrlDown = true;
    ASSERT_TRUE(p->LockFile(file, true));
    EXPECT_TRUE(p->HoldsFileLock);
    CLockRecord mine;
    mine.Assign(ReadBytes(lockPath));
    EXPECT_EQ(mine.UserName(), CurrentUserName());
    EXPECT_GT(mine.Time(CLockRecord::kLoaded), 0) << "a project with a file of its own stamps its load";
    // Closing the document gives up the locks of its projects' files.
    doc.OnCloseDocument();
    EXPECT_FALSE(fs::exists(lockPath));
}

// Shift and Ctrl together remove a left-over lock file, and only for a
// project with a file of its own; one key alone does nothing more.
TEST_F(ProjectFilesTest, ForcingTheUnlockNeedsBothKeysAndAFileOfItsOwn) {
    struct Case {
        bool shift, ctrl, ownFile, taken;
    };
    for (const Case c : {Case{false, false, true, false}, Case{true, false, true, false}, Case{false, true, true, false},
                         Case{true, true, false, false}, Case{true, true, true, true}}) {
        SCOPED_TRACE(Format(L"shift %d ctrl %d own file %d", c.shift, c.ctrl, c.ownFile));
        CVexoDoc doc;
        CProject* p = doc.GetProject(0);
        const std::wstring file = dir.File("Forced.vxd");
        const std::wstring lockPath = FileExtensionTag(file);
        WriteBytes(lockPath, ColleaguesRecord().ToBytes());
        // Without a file of its own the project locks the document's path.
        if (c.ownFile) p->File = file;
        else doc.PathName = file;
        host.shiftDown = c.shift;
        host.ctrlDown = c.ctrl;
        bool acquired = false;
        std::array<uint8_t, 408> record{};
        EXPECT_TRUE(p->LockProjectFile(true, acquired, record));
        EXPECT_EQ(acquired, c.taken);
        EXPECT_EQ(p->HoldsFileLock, c.taken);
        CLockRecord seen;
        seen.Bytes = record;
        EXPECT_EQ(seen.UserName(), c.taken ? CurrentUserName() : L"colleague");
        CLockRecord onDisk;
        onDisk.Assign(ReadBytes(lockPath));
        EXPECT_EQ(onDisk.UserName(), c.taken ? CurrentUserName() : L"colleague");
        if (c.taken) {
            // Giving it up removes the lock file.
            EXPECT_FALSE(p->LockProjectFile(false, acquired, record));
            EXPECT_FALSE(p->HoldsFileLock);
            EXPECT_FALSE(fs::exists(lockPath));
        }
        CVexoLockList::Instance().ReleaseAll();
        fs::remove(lockPath);
    }
}

// A forced unlock never takes a lock from a live holder, and never deletes
// a file that is not a lock file beside the project's file.
TEST_F(ProjectFilesTest, AForcedUnlockLeavesALiveHolderAndTheDocumentAlone) {
    host.shiftDown = host.ctrlDown = true;
    CVexoDoc doc;
    CProject* p = doc.GetProject(0);
    const std::wstring file = dir.File("Held.vxd");
    const std::wstring lockPath = FileExtensionTag(file);
    std::unique_ptr<CHeldLockFile> other = CHeldLockFile::Acquire(lockPath);
    ASSERT_NE(other, nullptr);
    const CLockRecord theirs = ColleaguesRecord();
    ASSERT_TRUE(other->Write(theirs.ToBytes()));
    p->File = file;
    bool acquired = true;
    std::array<uint8_t, 408> record{};
    p->LockProjectFile(true, acquired, record);
    EXPECT_FALSE(acquired);
    EXPECT_FALSE(p->HoldsFileLock);
    EXPECT_EQ(ProbeLockFile(lockPath, CLockRecord::kSize, nullptr), LockFileState::Held);
    EXPECT_EQ(ReadBytes(lockPath), theirs.ToBytes());
    other->Release();

    // A project whose file is named like a lock file: that name is its own
    // lock path, and the file is not removed.
    const std::wstring odd = dir.File("Odd.$vxd$");
    ASSERT_EQ(FileExtensionTag(odd), odd);
    const std::vector<uint8_t> plan = {'p', 'l', 'a', 'n'};
    WriteBytes(odd, plan);
    p->File = odd;
    p->LockProjectFile(true, acquired, record);
    EXPECT_FALSE(acquired);
    EXPECT_EQ(ReadBytes(odd), plan);
}

// A project deleted from an open document gives up the lock it made; a
// lock it only shares, and a later holder's lock of the same file, stay.
TEST_F(ProjectFilesTest, ADeletedProjectGivesUpItsOwnLock) {
    CVexoDoc doc;
    auto* second = new CProject;
    doc.AddProject(second);
    const std::wstring file = dir.File("Second.vxd");
    const std::wstring lockPath = FileExtensionTag(file);
    second->File = file;
    ASSERT_TRUE(second->LockFile(file, true));
    ASSERT_TRUE(fs::exists(lockPath));
    doc.Projects().RemoveItem(second, false);
    EXPECT_FALSE(fs::exists(lockPath));
    EXPECT_FALSE(CVexoLockList::Instance().Holds(file));

    // The first project shares the document's lock: deleting it keeps it.
    const std::wstring docPath = dir.File("Site.vxd");
    doc.PathName = docPath;
    CLockRecord record;
    ASSERT_TRUE(CreateHeldLock(docPath, record, {CLockRecord::kSince}));
    CProject* first = doc.GetProject(0);
    ASSERT_TRUE(first->LockFile(docPath, true));
    doc.Projects().RemoveItem(first, false);
    EXPECT_TRUE(CVexoLockList::Instance().Holds(docPath));

    // A project of a closed document does not free the lock that another
    // document took of its file afterwards.
    {
        CVexoDoc closed;
        CProject* p = closed.GetProject(0);
        p->File = file;
        ASSERT_TRUE(p->LockFile(file, true));
        closed.OnCloseDocument();
        EXPECT_FALSE(fs::exists(lockPath));
        CLockRecord later;
        ASSERT_TRUE(CreateHeldLock(file, later, {CLockRecord::kSince}));
    }
    EXPECT_TRUE(CVexoLockList::Instance().Holds(file));
    EXPECT_TRUE(fs::exists(lockPath));
}

// Save writes a project into its own file only when the project changed
// since that file was read or written; a file that has gone is written.
TEST_F(ProjectFilesTest, AProjectWhoseFileIsUnchangedIsNotWrittenAgain) {
    CVexoDoc doc;
    const std::wstring path = SaveWithProjectFiles(doc);
    const std::wstring north = dir.File("N1 North.vxd");
    const std::wstring south = dir.File("S2 South.vxd");
    const auto northFile = FileIdentity(north);
    const auto southFile = FileIdentity(south);
    EXPECT_TRUE(doc.GetProject(0)->IsFileUnchanged());

    // Nothing changed since Save As wrote them.
    ASSERT_TRUE(doc.SaveProjectFiles());
    EXPECT_EQ(FileIdentity(north), northFile);
    EXPECT_EQ(FileIdentity(south), southFile);

    // One task of the south project is renamed: only its file is written.
    doc.GetProject(1)->Tasks.GetTask(0)->Name = L"S2 Excavate";
    EXPECT_FALSE(doc.GetProject(1)->IsFileUnchanged());
    ASSERT_TRUE(doc.SaveProjectFiles());
    EXPECT_EQ(FileIdentity(north), northFile);
    EXPECT_NE(FileIdentity(south), southFile);
    {
        CVexoDoc alone;
        ASSERT_TRUE(alone.OnOpenDocument(south)) << ToUtf8(alone.LastLoadError);
        EXPECT_EQ(alone.GetProject(0)->Tasks.GetTask(0)->Name, L"S2 Excavate");
        alone.OnCloseDocument();
    }
    // The document file itself is saved each time.
    const auto siteFile = FileIdentity(path);
    ASSERT_TRUE(doc.SaveProjectFiles());
    EXPECT_NE(FileIdentity(path), siteFile);

    // A project file that was removed is written again.
    fs::remove(north);
    EXPECT_FALSE(doc.GetProject(0)->IsFileUnchanged());
    ASSERT_TRUE(doc.SaveProjectFiles());
    EXPECT_TRUE(fs::exists(north));
    doc.OnCloseDocument();
}

TEST_F(ProjectFilesTest, AProjectReadFromItsFileIsNotWrittenAgainUntilItChanges) {
    std::wstring path;
    {
        CVexoDoc doc;
        path = SaveWithProjectFiles(doc);
        doc.OnCloseDocument();
    }
    const std::wstring north = dir.File("N1 North.vxd");
    const std::wstring south = dir.File("S2 South.vxd");
    const auto northFile = FileIdentity(north);
    const auto southFile = FileIdentity(south);
    CVexoDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path)) << ToUtf8(again.LastLoadError);
    ASSERT_EQ(again.Projects().GetSize(), 2);
    ASSERT_TRUE(again.GetProject(0)->LoadedFromFile);
    ASSERT_TRUE(again.SaveProjectFiles());
    EXPECT_EQ(FileIdentity(north), northFile);
    EXPECT_EQ(FileIdentity(south), southFile);

    again.GetProject(0)->Name = L"North wing";
    ASSERT_TRUE(again.SaveProjectFiles());
    EXPECT_NE(FileIdentity(north), northFile);
    EXPECT_EQ(FileIdentity(south), southFile);
    again.OnCloseDocument();
}

// The progress bar follows the projects and the views of an opening and the
// projects of a save, once per project or view whatever their size, and
// ends hidden.
TEST_F(ProjectFilesTest, OpeningAndSavingMoveTheProgressBarPerProjectAndView) {
    struct StubView : CDocView {
        void SerializeView(CVexoArchive& ar) override {
            if (ar.IsStoring()) ar << value;
            else ar >> value;
        }
        int32_t value = 7;
    };
    CVexoDoc::SetViewFactory([](CVexoDoc&) { return std::make_unique<StubView>(); });
    struct ResetFactory {
        ~ResetFactory() { CVexoDoc::SetViewFactory(nullptr); }
    } reset;
    const std::vector<std::wstring> opening = {L"show 1-2", L"at 1", L"at 2", L"hide",
                                               L"show 1-3", L"at 1", L"at 2", L"at 3", L"hide"};
    const std::vector<std::wstring> saving = {L"show 1-2", L"at 1", L"at 2", L"hide"};
    for (int extraTasks : {0, 400}) {
        SCOPED_TRACE(extraTasks);
        TempDir folder;
        std::wstring path;
        {
            CVexoDoc doc;
            MakeTwoProjects(doc);
            CProject* p = doc.GetProject(1);
            for (int i = 0; i < extraTasks; ++i) {
                auto* t = static_cast<CTask*>(p->Tasks.NewElement());
                t->Name = Format(L"Extra %d", i);
                p->Tasks.InsertTask(t, nullptr, p->Tasks.GetLastRoot(), false, false);
            }
            for (int v = 0; v < 3; ++v) doc.Views.push_back(std::make_unique<StubView>());
            doc.SaveProjectsToOwnFiles = true;
            host.Push(Msg::IdYes);
            path = folder.File("Site.vxd");
            ASSERT_TRUE(doc.DoSave(&path, true));
            doc.OnCloseDocument();
        }
        ProgressRecorder progress;
        CVexoDoc again;
        again.Progress = &progress;
        ASSERT_TRUE(again.OnOpenDocument(path)) << ToUtf8(again.LastLoadError);
        EXPECT_EQ(again.Views.size(), 3u);
        EXPECT_EQ(progress.calls, opening);

        progress.calls.clear();
        again.GetProject(0)->Name = L"Changed";
        ASSERT_TRUE(again.SaveProjectFiles());
        EXPECT_EQ(progress.calls, saving);
        again.Progress = nullptr;
        again.OnCloseDocument();
    }
}


// A project's file that another holds open is never written over: the save
// says who holds it, that file and its lock stay as they were, and the other
// project's file is written. A write takes the file's lock only for itself.
TEST_F(ProjectFilesTest, AProjectFileHeldByAnotherIsNotWrittenOver) {
    CVexoDoc doc;
    SaveWithProjectFiles(doc);
    const std::wstring north = dir.File("N1 North.vxd");
    const std::wstring south = dir.File("S2 South.vxd");
    const std::wstring northLock = FileExtensionTag(north);
    const std::vector<uint8_t> northBytes = ReadBytes(north);
    const auto southFile = FileIdentity(south);
    std::unique_ptr<CHeldLockFile> other = CHeldLockFile::Acquire(northLock);
    ASSERT_NE(other, nullptr);
    const CLockRecord theirs = ColleaguesRecord();
    ASSERT_TRUE(other->Write(theirs.ToBytes()));

    doc.GetProject(0)->Tasks.GetTask(0)->Name = L"N1 Excavate";
    doc.GetProject(1)->Tasks.GetTask(0)->Name = L"S2 Excavate";
    host.shown.clear();
    EXPECT_FALSE(doc.SaveProjectFiles());
    EXPECT_EQ(ReadBytes(north), northBytes);
    EXPECT_EQ(ReadBytes(northLock), theirs.ToBytes());
    EXPECT_NE(FileIdentity(south), southFile);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, Format(LoadResString(34994), L"colleague"));
    EXPECT_FALSE(fs::exists(FileExtensionTag(south))) << "the lock of a write goes with it";

    // Another document of this process that has the file open holds it too.
    other->Release();
    {
        CVexoDoc alone;
        ASSERT_TRUE(alone.OnOpenDocument(north));
        ASSERT_FALSE(alone.ReadOnly);
        host.shown.clear();
        EXPECT_FALSE(doc.SaveProjectFiles());
        EXPECT_EQ(ReadBytes(north), northBytes);
        ASSERT_EQ(host.shown.size(), 1u);
        EXPECT_TRUE(CVexoLockList::Instance().Holds(north)) << "its lock stays the other document's";
        alone.OnCloseDocument();
    }
    // Free again, the file is written.
    ASSERT_TRUE(doc.SaveProjectFiles());
    EXPECT_NE(ReadBytes(north), northBytes);
    EXPECT_FALSE(fs::exists(northLock));
    doc.OnCloseDocument();
}

}  // namespace
namespace {

// The project's image as the file would hold it.
std::vector<uint8_t> ProjectImage(CProject& p) {
    CVexoArchive out;
    out.Version.SetCurrent();
    out.LinkAllToSelf();
    out.InMemoryCopy = true;
    out.Document = p.GetDoc();
    p.Serialize(out);
    return out.TakeBytes();
}

}  // namespace

TEST_F(ProjectFilesTest, AReloadTakesTheFilesTasksOnlyWhenTheFileReads) {
    // A file of one project with the two tasks "N1 Dig" and "N1 Pour".
    CVexoDoc source;
    MakeTwoProjects(source);
    const std::wstring good = dir.File("Good.vxd");
    ASSERT_TRUE(source.GetProject(0)->CopyToMasterProject(good, false, L""));
    source.OnCloseDocument();

    CVexoDoc doc;
    Fill(doc);
    CProject* p = AddProject(doc, L"X9", L"Other", true);
    doc.RelinkData(0);
    {
        CEditCommit commit(&doc);
        commit.Collection(&p->Tasks);
        auto* t = static_cast<CTask*>(p->Tasks.NewElement());
        t->Name = L"Survey";
        p->Tasks.AppendRoot(t);
        commit.Push(544, Refresh::NoRecalc);
    }
    ASSERT_TRUE(doc.CanUndo());

    // A damaged file: the project keeps its image and the undo steps.
    const std::wstring bad = dir.File("Bad.vxd");
    WriteBytes(bad, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'l', 'a', 'n'});
    // The image carries the time it is taken: the clock stands still
    // between the two.
    TIME::SetFixedNow(TIME::Now());
    const std::vector<uint8_t> before = ProjectImage(*p);
    host.shown.clear();
    EXPECT_FALSE(p->ReloadFromFile(bad));
    EXPECT_FALSE(host.shown.empty()) << "the failure is reported";
    EXPECT_EQ(ProjectImage(*p), before);
    TIME::SetFixedNow(0);
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_EQ(ReadBytes(bad).size(), 10u);

    // A good file: its tasks come in and the undo history goes.
    EXPECT_TRUE(p->ReloadFromFile(good));
    ASSERT_EQ(p->Tasks.GetSize(), 2);
    EXPECT_EQ(p->Tasks.GetTask(0)->Name, L"N1 Dig");
    EXPECT_EQ(p->Tasks.GetTask(1)->Name, L"N1 Pour");
    EXPECT_EQ(p->Code, L"N1");
    EXPECT_EQ(p->Links.GetSize(), 1);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(p->File.empty()) << "a project without a path of its own stays without one";
    doc.OnCloseDocument();
}

TEST_F(ProjectFilesTest, CollectionsAsSeenFromAProject) {
    CVexoDoc doc;
    CProject* p = doc.GetProject(0);
    struct Case {
        int code;
        CBaseArray* list;
    } cases[] = {
        {DataType::Task, &p->Tasks},           {DataType::Assignment, &p->Assignments},
        {DataType::Link, &p->Links},           {DataType::PeriodValue, &p->Actuals},
        {DataType::Effort, &p->Efforts},       {DataType::CalculationRow, &p->CalculationRows},
        {DataType::Supply, &p->Supplies},      {DataType::TaskPool, &doc.TaskPools()},
        {DataType::Resource, &doc.ResourcePools()}, {DataType::Place, &doc.GetPlaceArray()},
        {DataType::Project, &doc.Projects()},  {DataType::Calendar, &doc.Calendars()},
        {12, nullptr},                         {5, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(p->GetDataArray(nullptr, c.code, 0), c.list) << c.code;
    // Another project's own lists, the document's the same.
    CProject* other = new CProject;
    doc.AddProject(other);
    EXPECT_EQ(p->GetDataArray(other, DataType::Task, 0), &other->Tasks);
    EXPECT_EQ(p->GetDataArray(other, DataType::Resource, 0), &doc.ResourcePools());
    doc.OnCloseDocument();
}

TEST_F(ProjectFilesTest, ASubProjectTakesTheMastersListsAsItsChain) {
    CProject master;
    CVexoDoc doc;
    CProject* first = new CProject;
    doc.AddProject(first);
    EXPECT_FALSE(first->IsSubProject);
    EXPECT_EQ(first->Tasks.Master, nullptr);
    doc.MasterProject = &master;
    CProject* sub = new CProject;
    doc.AddProject(sub);
    EXPECT_TRUE(sub->IsSubProject);
    EXPECT_EQ(sub->Tasks.Master, &master.Tasks);
    EXPECT_EQ(sub->Assignments.Master, &master.Assignments);
    doc.MasterProject = nullptr;
    doc.OnCloseDocument();
}

}  // namespace lumora::test
