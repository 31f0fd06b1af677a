#include <gtest/gtest.h>

#include "ProjectXmlFixture.h"
#include "exchange/QuantityXml.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/Effort.h"

namespace lumora::test {
namespace {

using qtyxml::OpenQuantityXML;

class QuantityXml : public ::testing::Test {
protected:
    FixedNow now;
    ScriptedMessageHost host;
    TempFolder folder{"lumora_qtyxml"};
};

CTask* TaskById(CProject& p, const std::wstring& id) {
    CTask* found = nullptr;
    for (CBaseData* d : p.Tasks) {
        std::wstring text;
        d->GetFieldText(9, text);
        if (text == id) found = static_cast<CTask*>(d);
    }
    return found;
}

std::wstring PlaceName(CPlace* p) { return p ? p->Name : L"-"; }

// The take-off file: places under their parents, a summary task over the
// schedule task, its two timings as children named like it, four efforts
// of one method with three lines, each on the task or child of its place.
TEST_F(QuantityXml, TakeOffFileBecomesTasksQuantitiesAndPlaces) {
    CVexoDoc doc;
    LoadSample(doc, folder);
    const size_t steps = doc.UndoStack.size();
    const std::vector<uint8_t> before = Bytes(doc);
    qtyxml::ImportOptions options;
    options.emptyProjects = true;
    const qtyxml::ImportResult r = OpenQuantityXML(doc, FromUtf8(SourceFile("tests/exchange/fixtures/quantities.xml")), options);
    ASSERT_TRUE(r.ok) << ToUtf8(r.error);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    CProject& p = *doc.GetProject(0);
    EXPECT_EQ(p.Tasks.GetSize(), 4) << "the sample's tasks went with the emptied project";
    EXPECT_EQ(r.tasks, 4);
    EXPECT_EQ(r.efforts, 5);
    EXPECT_EQ(r.quantities, 4);

    CTask* summary = TaskById(p, L"S1");
    CTask* walls = TaskById(p, L"T1");
    CTask* first = TaskById(p, L"T1a");
    CTask* second = TaskById(p, L"T1b");
    ASSERT_TRUE(summary && walls && first && second);
    EXPECT_EQ(walls->ParentTask(), summary) << "ParentSummaryTaskID matches without regard to case";
    EXPECT_EQ(first->ParentTask(), walls);
    EXPECT_EQ(second->ParentTask(), walls);
    EXPECT_EQ(walls->Name, L"Walls");
    EXPECT_EQ(first->Name, L"Walls");
    EXPECT_EQ(second->Name, L"Walls");
    EXPECT_EQ(first->GetMustStart(), TIME::MakeTime(2026, 11, 2, 8));
    EXPECT_EQ(second->GetMustStart(), TIME::MakeTime(2026, 11, 5, 8));
    EXPECT_EQ(second->ReadAct().Start, TIME::MakeTime(2026, 11, 5, 9)) << "Begin of Actual is the actual start";
    EXPECT_EQ(first->ReadAct().Start, 0);

    CPlace* building = static_cast<CPlace*>(doc.GetPlaceArray().FindByFieldText(L"L1", 9));
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(PlaceName(walls->GetPlace()), L"Building A");
    EXPECT_EQ(PlaceName(first->GetPlace()), L"Floor 1");
    EXPECT_EQ(PlaceName(second->GetPlace()), L"Floor 2");
    EXPECT_EQ(first->GetPlace()->Parent, building);

    auto amounts = [](CTask* t) {
        std::vector<double> out;
        for (CEffort* e : t->Efforts) out.push_back(e->Amount.Value);
        return out;
    };
    EXPECT_EQ(amounts(walls), (std::vector<double>{27, 5})) << "the method's own effort and its line on the building";
    EXPECT_EQ(amounts(first), (std::vector<double>{10}));
    EXPECT_EQ(amounts(second), (std::vector<double>{12}));
    ASSERT_EQ(first->Efforts.size(), 1u);
    EXPECT_EQ(first->Efforts[0]->EffortCode, L"CON");
    EXPECT_EQ(first->Efforts[0]->Unit, L"m3");
    EXPECT_GT(first->Efforts[0]->PlanDur.Seconds, 0) << "the line takes its child's duration";
    // The method nobody asked for stays without a task.
    int free = 0;
    for (CBaseData* d : p.Efforts) free += static_cast<CEffort*>(d)->Task == nullptr;
    EXPECT_EQ(free, 1);

    doc.Undo(1);
    EXPECT_TRUE(Bytes(doc) == before) << "one undo step takes the import back";
}

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string File(const std::string& body) {
    std::string s = kHead;
    s.append("<ModelSchedule>\n").append(body).append("</ModelSchedule>\n");
    return s;
}

// A file that does not read changes nothing and says why, at which line.
TEST_F(QuantityXml, RefusedFilesChangeNothing) {
    std::string deep = "<Tasks>";
    for (int i = 0; i < 10; ++i) deep += "<X>";
    for (int i = 0; i < 10; ++i) deep += "</X>";
    deep += "</Tasks>";
    const std::string method = File("<Methods>\n<Method ID=\"M1\" Name=\"A\">\n<LQuantity Value=\"1\"/>\n</Method>\n</Methods>\n");
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
        int line;
    } cases[] = {
        {"two summary tasks naming each other",
         File("<SummaryTask ID=\"A\" ParentSummaryTaskID=\"B\"/>\n<SummaryTask ID=\"B\" ParentSummaryTaskID=\"A\"/>\n"),
         "form a loop", 0},
        {"a summary task naming itself", File("<SummaryTask ID=\"A\" ParentSummaryTaskID=\"a\"/>\n"), "names itself", 0},
        {"a location naming itself", File("<Location ID=\"L1\" ParentID=\"L1\"/>\n"), "names itself", 3},
        {"a document type with an entity",
         std::string(kHead).append("<!DOCTYPE ModelSchedule [\n<!ENTITY e \"x\">\n]>\n<ModelSchedule>&e;</ModelSchedule>\n"),
         "document type", 2},
        {"cut off in a Method", method.substr(0, method.find("</Method>")), "", 0},
        {"eleven levels deep", File(deep), "deeper than 10", 3},
        {"not XML", "\x89PNG\r\n", "", 0},
    };
    CVexoDoc doc;
    LoadSample(doc, folder);
    const std::vector<uint8_t> before = Bytes(doc);
    const size_t steps = doc.UndoStack.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring file = folder.File("refused.xml");
        WriteText(file, c.text);
        qtyxml::ImportOptions options;
        options.emptyProjects = true;
        const qtyxml::ImportResult r = OpenQuantityXML(doc, file, options);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(file), std::wstring::npos) << ToUtf8(r.error);
        EXPECT_NE(r.error.find(FromUtf8(c.reason)), std::wstring::npos) << ToUtf8(r.error);
        if (c.line > 0) {
            EXPECT_EQ(r.line, c.line) << ToUtf8(r.error);
        }
        EXPECT_TRUE(Bytes(doc) == before);
        EXPECT_EQ(doc.UndoStack.size(), steps);
    }
    EXPECT_FALSE(PlaceByUniqueIdMode);
    EXPECT_FALSE(QuantityImportMode);
}

// Elements without their owner change nothing; a summary task that names
// no task leaves its task where it was.
TEST_F(QuantityXml, ElementsWithoutOwnerAreIgnored) {
    CVexoDoc doc;
    const std::wstring file = folder.File("loose.xml");
    WriteText(file, File("<Timing ID=\"X\"/>\n<Planned Begin=\"2026-11-02T08:00:00\"/>\n<LQuantity Value=\"3\"/>\n"
                         "<ScheduleTask ID=\"T\" Name=\"Alone\" ParentSummaryTaskID=\"NONE\"/>\n"));
    const qtyxml::ImportResult r = OpenQuantityXML(doc, file);
    ASSERT_TRUE(r.ok) << ToUtf8(r.error);
    CProject& p = *doc.GetProject(0);
    ASSERT_EQ(p.Tasks.GetSize(), 1);
    auto* t = static_cast<CTask*>(static_cast<CBaseHier*>(p.Tasks.FirstRoot));
    EXPECT_EQ(t->Name, L"Alone");
    EXPECT_EQ(t->ParentTask(), nullptr);
    EXPECT_EQ(p.Efforts.GetSize(), 0);
}

}  // namespace
}  // namespace lumora::test
