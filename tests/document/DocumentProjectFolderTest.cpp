// A document of several projects saved into another folder: whether its
// project files go along, and the names they would take there.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "platform/Resources.h"

namespace lumora::test {
namespace {

class DocumentProjectFolderTest : public DocumentTest {
protected:
    void TearDown() override {
        CVexoLockList::Instance().ReleaseAll();
        DocumentTest::TearDown();
    }
    // Two projects with files of their own in folder "a".
    void TwoProjects(CVexoDoc& doc, const std::wstring& secondCode = L"P2") {
        fs::create_directories(dir.path / "a");
        fs::create_directories(dir.path / "b");
        CProject* first = doc.GetProject(0);
        first->Code = L"P1";
        first->File = dir.File("a/First.vxd");
        auto* second = new CProject;
        second->Code = secondCode;
        second->File = dir.File(secondCode == L"P1" ? "a/First.vxd" : "a/Second.vxd");
        doc.AddProject(second);
        doc.PathName = dir.File("a/Site.vxd");
    }
    std::wstring In(const char* name) { return dir.File(name); }
};

TEST_F(DocumentProjectFolderTest, SavingIntoAnotherFolderAsksWhetherTheProjectFilesGoAlong) {
    struct Case {
        int answer;
        bool saved;
        bool copy;
    };
    for (const Case& c : {Case{Msg::IdYes, true, true}, Case{Msg::IdNo, true, false}, Case{Msg::IdCancel, false, false}}) {
        CVexoDoc doc;
        TwoProjects(doc);
        host.shown.clear();
        host.Push(c.answer);
        EXPECT_EQ(doc.OnSaveDocument(In("b/Site.vxd")), c.saved) << c.answer;
        ASSERT_EQ(host.shown.size(), 1u);
        EXPECT_EQ(host.shown[0].text, LoadResString(34490));
        EXPECT_EQ(doc.MoveSubProjects, c.copy);
        EXPECT_EQ(fs::exists(dir.path / "b" / "Site.vxd"), c.saved);
        EXPECT_EQ(doc.SubProjectFolder, (dir.path / "b").wstring());
        fs::remove(dir.path / "b" / "Site.vxd");
    }
}

TEST_F(DocumentProjectFolderTest, TheSameFolderOrOneHoldingEveryProjectAsksNothing) {
    CVexoDoc doc;
    TwoProjects(doc);
    EXPECT_TRUE(doc.OnSaveDocument(In("a/Other.vxd")));
    EXPECT_TRUE(doc.SubProjectFolder.empty());
    // Every project file already lies in the new folder: no copies.
    for (CBaseData* d : doc.Projects()) {
        auto* p = static_cast<CProject*>(d);
        p->File = (dir.path / "b" / fs::path(p->File).filename()).wstring();
    }
    EXPECT_TRUE(doc.OnSaveDocument(In("b/Site.vxd")));
    EXPECT_FALSE(doc.MoveSubProjects);
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(DocumentProjectFolderTest, ProjectFilesMustGetFreeAndDistinctNames) {
    {
        CVexoDoc doc;
        TwoProjects(doc);
        std::ofstream(dir.path / "b" / "P2 Second.vxd") << "taken";
        host.Push(Msg::IdYes);
        EXPECT_FALSE(doc.OnSaveDocument(In("b/Site.vxd")));
        ASSERT_EQ(host.shown.size(), 2u);
        EXPECT_EQ(host.shown[1].text, LoadResString(34494));
        EXPECT_FALSE(fs::exists(dir.path / "b" / "Site.vxd"));
    }
    host.shown.clear();
    {
        CVexoDoc doc;
        TwoProjects(doc, L"P1");  // the same code and the same file name
        host.Push(Msg::IdYes);
        EXPECT_FALSE(doc.OnSaveDocument(In("b/Site.vxd")));
        ASSERT_EQ(host.shown.size(), 2u);
        EXPECT_EQ(host.shown[1].text, LoadResString(34495));
    }
}

}  // namespace
}  // namespace lumora::test
