// A document of several projects saved into another folder: whether its
// project files go along, and the names they would take there.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "platform/Resources.h"
#include "platform/Text.h"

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


// A document whose one project is kept in a file of its own: the file
// holds only the project's file name, and a load reads the project from
// there.
class SubProjectFileTest : public DocumentProjectFolderTest {
protected:
    void WriteNaming(const std::string& name, const std::wstring& subFile) {
        CVexoDoc d;
        d.GetProject(0)->Code = L"P " + FromUtf8(name);
        d.GetProject(0)->File = subFile;
        d.PathName = In(name.c_str());
        ASSERT_EQ(d.SaveToStorage(), 1);
    }
    void WritePlain(const std::string& name, const std::wstring& code) {
        CVexoDoc d;
        d.GetProject(0)->Code = code;
        d.PathName = In(name.c_str());
        ASSERT_EQ(d.SaveToStorage(), 1);
    }
    bool HasProject(CVexoDoc& doc, const std::wstring& code) {
        for (CBaseData* d : doc.Projects()) {
            if (static_cast<CProject*>(d)->Code == code) return true;
        }
        return false;
    }
};

// A damaged file, or another system, may give a project file name with
// code units that name no character: opening and saving go on with it.
TEST_F(SubProjectFileTest, AProjectFileNameThatIsNoTextStillOpensAndSaves) {
    fs::create_directories(dir.path / "a");
    fs::create_directories(dir.path / "b");
    for (const wchar_t* bad : {L"\xD800", L"x\xDC00y", L"\x110000"}) {
        SCOPED_TRACE(static_cast<unsigned>(bad[0]));
        WriteNaming("a/Site.vxd", In("a/") + bad + L".vxd");
        CVexoDoc doc;
        bool opened = false;
        EXPECT_NO_THROW(opened = doc.OpenFile(In("a/Site.vxd"), false, true));
        EXPECT_TRUE(opened);
        host.Push(Msg::IdNo);
        EXPECT_NO_THROW(doc.OnSaveDocument(In("b/Site.vxd")));
        EXPECT_TRUE(fs::exists(dir.path / "b" / "Site.vxd"));
        doc.OnCloseDocument();
        fs::remove(dir.path / "b" / "Site.vxd");
        host.shown.clear();
    }
}

// A document that names itself, under any spelling of its path, is not
// opened again inside itself.
TEST_F(SubProjectFileTest, ADocumentNamingItselfIsNotReadAgain) {
    fs::create_directories(dir.path / "a");
    for (const char* spelling : {"a/Site.vxd", "a/./Site.vxd", "a/../a/Site.vxd", "a/Alias.vxd"}) {
        SCOPED_TRACE(spelling);
        fs::remove(dir.path / "a" / "Alias.vxd");
        WriteNaming("a/Site.vxd", In(spelling));
        fs::create_symlink(dir.path / "a" / "Site.vxd", dir.path / "a" / "Alias.vxd");
        CVexoDoc doc;
        EXPECT_TRUE(doc.OpenFile(In("a/Site.vxd"), false, true));
        EXPECT_TRUE(host.shown.empty());
        EXPECT_EQ(doc.Projects().GetSize(), 1);
        doc.OnCloseDocument();
    }
}

// Two documents that name each other: each is read once.
TEST_F(SubProjectFileTest, DocumentsNamingEachOtherStop) {
    fs::create_directories(dir.path / "a");
    WriteNaming("a/A.vxd", In("a/B.vxd"));
    WriteNaming("a/B.vxd", In("a/A.vxd"));
    for (const char* first : {"a/A.vxd", "a/B.vxd"}) {
        SCOPED_TRACE(first);
        CVexoDoc doc;
        EXPECT_TRUE(doc.OpenFile(In(first), false, true));
        EXPECT_TRUE(host.shown.empty());
        EXPECT_LE(doc.Projects().GetSize(), 1);
        doc.OnCloseDocument();
    }
}

// A project file beside the document opens without a question; one in
// another folder only after a yes.
TEST_F(SubProjectFileTest, AProjectFileOutsideTheFolderOpensOnlyAfterAsking) {
    fs::create_directories(dir.path / "a");
    fs::create_directories(dir.path / "b");
    WritePlain("a/Beside.vxd", L"BESIDE");
    WritePlain("b/Away.vxd", L"AWAY");
    {
        WriteNaming("a/Site.vxd", In("a/Beside.vxd"));
        CVexoDoc doc;
        EXPECT_TRUE(doc.OpenFile(In("a/Site.vxd"), false, true));
        EXPECT_TRUE(host.shown.empty());
        EXPECT_TRUE(HasProject(doc, L"BESIDE"));
        doc.OnCloseDocument();
    }
    struct Case {
        int answer;
        bool opened;
    };
    for (const Case& c : {Case{Msg::IdNo, false}, Case{Msg::IdYes, true}}) {
        SCOPED_TRACE(c.answer);
        WriteNaming("a/Site.vxd", In("b/Away.vxd"));
        host.shown.clear();
        host.Push(c.answer);
        CVexoDoc doc;
        EXPECT_TRUE(doc.OpenFile(In("a/Site.vxd"), false, true));
        ASSERT_EQ(host.shown.size(), 1u);
        EXPECT_EQ(host.shown[0].text, Format(LoadResString(34956), In("b/Away.vxd")));
        EXPECT_EQ(HasProject(doc, L"AWAY"), c.opened);
        doc.OnCloseDocument();
    }
}

}  // namespace
}  // namespace lumora::test
