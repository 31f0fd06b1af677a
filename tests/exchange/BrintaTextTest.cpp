#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "BrintaExport.h"
#include "ProjectXmlFixture.h"
#include "platform/FilePath.h"
#include "document/SampleProject.h"
#include "exchange/BrintaText.h"
#include "model/options/VexoData.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"

namespace lumora::test {
namespace {

class BrintaText : public ::testing::Test {
protected:
    void SetUp() override { WriteBrintaExport(folder.path); }
    std::wstring Folder() { return folder.File(""); }
    FixedNow now;
    ScriptedMessageHost host;
    TempFolder folder{"lumora_brinta"};
};

// An empty document as File New gives it: read from a file.
void OpenEmpty(CVexoDoc& doc, const TempFolder& folder) {
    CVexoDoc empty;
    const std::wstring path = folder.File("empty.vxd");
    ASSERT_TRUE(empty.OnSaveDocument(path));
    ASSERT_TRUE(doc.OnOpenDocument(path));
}

CRes* AssignmentOf(CProject& p, int id) { return static_cast<CRes*>(p.Assignments.FindById(id)); }

TEST_F(BrintaText, TheExportComesInAsOneStepWithItsOutlineAssignmentsAndEvents) {
    CVexoDoc doc;
    OpenEmpty(doc, folder);
    const std::vector<uint8_t> before = Bytes(doc);
    const size_t steps = doc.UndoStack.size();
    const brinta::ImportResult r = brinta::ImportBrintaText(doc, Folder(), BrintaMapping());
    ASSERT_TRUE(r.ok) << ToUtf8(r.error);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1) << "one step";

    ASSERT_EQ(doc.TaskPools().GetSize(), 2);
    EXPECT_EQ(static_cast<CTaskPool*>(doc.TaskPools().GetAt(1))->Name, L"Concrete");
    // Two resources and the event pool.
    ASSERT_EQ(doc.ResourcePools().GetSize(), 3);
    EXPECT_TRUE(doc.ResourcePools().FindByCode(L"CAR"));
    EXPECT_TRUE(doc.ResourcePools().FindByCode(L"INS"));

    CProject& p = *doc.GetProject(0);
    std::vector<std::wstring> outline;
    p.Tasks.ForEachInOutline([&](CBaseHier* h) { outline.push_back(static_cast<CTask*>(h)->Name); });
    // In outline order, not in file order; the code page's é read as such.
    ASSERT_EQ(outline, (std::vector<std::wstring>{L"Building A", L"Formwork A1 \u00e9tage", L"Concrete A1"}));
    auto* summary = static_cast<CTask*>(p.Tasks.FindById(1));
    auto* formwork = static_cast<CTask*>(p.Tasks.FindById(2));
    auto* concrete = static_cast<CTask*>(p.Tasks.FindById(3));
    ASSERT_TRUE(summary && formwork && concrete) << "the file's ids are kept";
    EXPECT_EQ(formwork->Parent, summary);
    EXPECT_EQ(formwork->TaskPool, doc.TaskPools().GetAt(0));
    EXPECT_DOUBLE_EQ(concrete->Plan.Amount, 20);

    CRes* carpenters = AssignmentOf(p, 10);
    CRes* crane = AssignmentOf(p, 11);
    CRes* inspection = AssignmentOf(p, 12);
    ASSERT_TRUE(carpenters && crane && inspection);
    EXPECT_EQ(carpenters->Task, formwork) << "TASK_ID";
    EXPECT_EQ(carpenters->Resource, doc.ResourcePools().FindByCode(L"CAR"));
    EXPECT_EQ(crane->Task, concrete);
    EXPECT_EQ(crane->Name, L"Crane lift") << "the event updates the assignment of its id";
    EXPECT_EQ(crane->Type, 0);
    EXPECT_EQ(inspection->Type, 5) << "an event of no assignment becomes one of kind 5";
    EXPECT_EQ(inspection->Task, formwork);
    EXPECT_EQ(p.Assignments.GetSize(), 3);
    // Each task's chain holds the assignments of the list only: the event
    // that updated the crane's was not left in the concrete's chain.
    for (CTask* t : {summary, formwork, concrete}) {
        int chained = 0, listed = 0;
        for (CRes* a = t->FirstRes; a && chained <= 3; a = static_cast<CRes*>(a->NextSibling())) {
            ++chained;
            EXPECT_NE(p.Assignments.FindById(a->Id), nullptr) << ToUtf8(t->Name);
        }
        for (CBaseData* d : p.Assignments) listed += static_cast<CRes*>(d)->Task == t;
        EXPECT_EQ(chained, listed) << ToUtf8(t->Name);
    }
    EXPECT_GT(formwork->GetFinish(), formwork->GetStart()) << "the run has dated the tasks";

    doc.Undo(1);
    EXPECT_TRUE(Bytes(doc) == before) << "one undo gives the document as it was";
}

// Bad files refuse the whole import with the file named: the document
// keeps its bytes, its undo list and its change mark.
TEST_F(BrintaText, ABadFileRefusesTheWholeImportAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::vector<std::wstring> mapping;
        const wchar_t* says;
    } cases[] = {
        {"a two-byte task file", [&] { WriteText(folder.File("JWAKT.txt"), "1\t"); }, BrintaMapping(), L"JWAKT.txt"},
        {"a file of the mapping that is missing", [&] { std::filesystem::remove(PathOf(folder.File("JWHAN.TXT"))); },
         BrintaMapping(), L"JWHAN.TXT"},
        {"a file named outside the folder", [] {}, {L"Task=../x.txt;ID;Name"}, L"outside the folder"},
        {"a line of 100,000 tabs",
         [&] { WriteText(folder.File("JWAKTKAT.TXT"), "FO\tFormwork\r\n" + std::string(100000, '\t') + "\r\n"); },
         BrintaMapping(), L"line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBrintaExport(folder.path);
        CVexoDoc doc;
        LoadSample(doc, folder);
        doc.SetModifiedFlag(false);
        const std::vector<uint8_t> before = Bytes(doc);
        const size_t steps = doc.UndoStack.size();
        c.damage();
        const brinta::ImportResult r = brinta::ImportBrintaText(doc, Folder(), c.mapping);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.says), std::wstring::npos) << ToUtf8(r.error);
        EXPECT_TRUE(Bytes(doc) == before);
        EXPECT_EQ(doc.UndoStack.size(), steps);
        EXPECT_FALSE(doc.Modified);
    }
}

// The update form of the reader: a line whose key is an element's
// changes that element and adds nothing.
TEST_F(BrintaText, AnUpdateChangesTheElementOfTheKeyAndAddsNothing) {
    CVexoDoc doc;
    OpenEmpty(doc, folder);
    ASSERT_TRUE(brinta::ImportBrintaText(doc, Folder(), BrintaMapping()).ok);
    CProject& p = *doc.GetProject(0);
    const int tasks = p.Tasks.GetSize();
    WriteText(folder.File("again.txt"), "3\t  Concrete A1 poured \r\n");
    brinta::ImportTextFiles(doc, p.Tasks, Folder(), {L"Task=again.txt;ID;Name"}, L"Task", true);
    EXPECT_EQ(p.Tasks.GetSize(), tasks);
    EXPECT_EQ(static_cast<CTask*>(p.Tasks.FindById(3))->Name, L"Concrete A1 poured") << "trimmed";
    // Resources go by their code: a code new to the list comes once, and a
    // later line of it in the same file changes the one just added.
    const int resources = doc.ResourcePools().GetSize();
    WriteText(folder.File("crews.txt"), "PLU\tPlumbers\r\nCAR\tJoiners\r\nPLU\tPipe fitters\r\n");
    brinta::ImportTextFiles(doc, doc.ResourcePools(), Folder(), {L"ResourcePool=crews.txt;Code;Name"}, L"ResourcePool",
                            true);
    EXPECT_EQ(doc.ResourcePools().GetSize(), resources + 1);
    EXPECT_EQ(static_cast<CResourcePool*>(doc.ResourcePools().FindByCode(L"CAR"))->Name, L"Joiners");
    EXPECT_EQ(static_cast<CResourcePool*>(doc.ResourcePools().FindByCode(L"PLU"))->Name, L"Pipe fitters");
}

}  // namespace
}  // namespace lumora::test
