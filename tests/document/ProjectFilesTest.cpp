// Projects in files of their own: a document of several projects saved
// into a folder writes each project into "<code> <name>.vxd" there, which
// opens alone; an existing project file keeps what else it holds; and a
// project takes and gives up the lock of its file.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "model/TextUtil.h"
#include "model/Time.h"
#include "platform/FileLock.h"
#include "platform/Resources.h"

namespace lumora::test {
namespace {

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

    void MakeTwoProjects(CVexoDoc& doc) {
        Fill(doc);
        AddProject(doc, L"N1", L"North", true);
        AddProject(doc, L"S2", L"South", false);
        doc.RelinkData(0);
        doc.RecalcAll();
    }
};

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

TEST_F(ProjectFilesTest, AnotherHoldersLockIsReadAndAStaleOneTakenOver) {
    CVexoDoc doc;
    CProject* p = doc.GetProject(0);
    const std::wstring file = dir.File("Shared.vxd");
    const std::wstring lockPath = FileExtensionTag(file);
    CLockRecord theirs;
    theirs.SetUserName(L"colleague");
    theirs.SetTime(CLockRecord::kSince, 1700000000);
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
    // A lock file that its holder left behind is taken over.
    WriteBytes(lockPath, theirs.ToBytes());
    p->File = file;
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

}  // namespace
}  // namespace lumora::test
