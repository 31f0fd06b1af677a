#include <gtest/gtest.h>

#include <functional>

#include "ProjectXmlFixture.h"
#include "exchange/ProcurementXml.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/tasks/TaskField.h"

namespace lumora::test {
namespace {

using procxml::OpenProcurementXML;
using procxml::UpdateFromProcurementXML;

class ProcurementXml : public ::testing::Test {
protected:
    FixedNow now;
    ScriptedMessageHost host;
    TempFolder folder{"lumora_procxml"};
    std::wstring Fixture(const char* name) { return FromUtf8(SourceFile(std::string("tests/exchange/fixtures/") + name)); }
    // The imported plan as a file opened: what a planner updates.
    void OpenImportedPlan(CVexoDoc& doc, const std::function<void(CVexoDoc&)>& edit = {}) {
        CVexoDoc built;
        ASSERT_TRUE(OpenProcurementXML(built, Fixture("procurement.xml")).ok);
        if (edit) edit(built);
        ASSERT_TRUE(built.OnSaveDocument(folder.File("plan.vxd")));
        ASSERT_TRUE(doc.OnOpenDocument(folder.File("plan.vxd")));
    }
};

CTask* TaskOfCode(CProject& p, const std::wstring& code) {
    for (CBaseData* d : p.Tasks)
        if (d->QumoId() == code) return static_cast<CTask*>(d);
    return nullptr;
}

std::wstring Text(CBaseData* d, int field) {
    std::wstring text;
    d->GetFieldText(field, text);
    return text;
}

constexpr int64_t kHour = 3600;

// The file's three tasks become procurement tasks with their fields, the
// empty elements make nothing, the effort and the project's name arrive.
TEST_F(ProcurementXml, ImportBuildsThePlanFromTheFile) {
    CVexoDoc doc;
    LoadSample(doc, folder);
    const size_t steps = doc.UndoStack.size();
    const std::wstring currency = doc.CurrencyText;
    ASSERT_NE(currency, L"EUR");
    const std::vector<uint8_t> before = Bytes(doc);
    const procxml::Result r = OpenProcurementXML(doc, Fixture("procurement.xml"));
    ASSERT_TRUE(r.ok) << ToUtf8(r.error);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    EXPECT_EQ(doc.CurrencyText, L"EUR") << "the task's currency is the document's";
    ASSERT_EQ(doc.Projects().GetSize(), 1);
    CProject& p = *doc.GetProject(0);
    EXPECT_EQ(p.Name, L"Harbour Site");
    EXPECT_EQ(p.Tasks.GetSize(), 3) << "the sample's tasks went, the empty task element made none";
    EXPECT_EQ(r.added, 3);
    EXPECT_EQ(doc.ResourcePools().GetSize(), 0);
    ASSERT_EQ(doc.Calendars().GetSize(), 1);
    EXPECT_EQ(doc.Calendars().GetCalendar(0)->WorkWeek.Days[1].WorkSeconds, 86400) << "one calendar of 24-hour days";

    CTask* windows = TaskOfCode(p, L"P-100");
    CTask* doors = TaskOfCode(p, L"P-200");
    CTask* facade = TaskOfCode(p, L"P-300");
    ASSERT_TRUE(windows && doors && facade);
    for (CTask* t : {windows, doors, facade}) {
        EXPECT_EQ(t->Type, procxml::kProcurementTaskType);
        EXPECT_EQ(t->GetMustFinish(), 0) << "no imported task keeps a finish constraint";
    }
    EXPECT_EQ(windows->Code, L"P-100") << "the code element sets the server id and the code";
    EXPECT_EQ(windows->Name, L"Windows");
    EXPECT_EQ(Text(windows, TaskField::QumoMemo), L"Triple glazed, frames in oak");
    EXPECT_DOUBLE_EQ(windows->Plan.Amount, 120);
    EXPECT_EQ(windows->Extra().Unit, L"pcs");
    EXPECT_DOUBLE_EQ(windows->Plan.CostTask, 45000);
    EXPECT_DOUBLE_EQ(windows->GetFieldValue(TaskField::Number1), 47000);
    EXPECT_EQ(windows->GetMustStart(), TIME::MakeTime(2026, 11, 2, 8));
    EXPECT_EQ(windows->Plan.Dur, 48 * kHour) << "the construction dates give the duration";
    EXPECT_TRUE(windows->IsCollapsed);
    EXPECT_EQ(doors->Name, L"Doors") << "names compare without regard to case, prefixes aside";
    EXPECT_FALSE(doors->IsCollapsed) << "IsCollapsed in another case is not read";
    EXPECT_EQ(doors->GetMustStart(), TIME::MakeTime(2026, 11, 9, 8));
    EXPECT_EQ(facade->GetMustStart(), 0) << "the date of no date leaves the task without MustStart";
    ASSERT_EQ(p.Efforts.GetSize(), 1) << "the self-closing effort makes none";
    EXPECT_EQ(Text(p.Efforts.GetAt(0), 9), L"E1");


    doc.Undo(1);
    EXPECT_TRUE(Bytes(doc) == before) << "one undo step takes the import back";
    EXPECT_EQ(doc.CurrencyText, currency);
}

// The update matches by code (in any case), keeps a task without code,
// deletes the code that went, adds the new one, gives back the MustStart
// the file left unset; the same update twice gives the same document.
TEST_F(ProcurementXml, UpdateMatchesByCodeAndGivesBackUnsetConstraints) {
    CVexoDoc doc;
    // A task of the planner's own beside the procurement tasks.
    OpenImportedPlan(doc, [](CVexoDoc& built) {
        CProject& p = *built.GetProject(0);
        auto* own = static_cast<CTask*>(p.Tasks.NewElement());
        own->Name = L"Site set-up";
        p.Tasks.InsertTask(own, nullptr, p.Tasks.GetLastRoot(), false, false);
        own->SetMustStart(TIME::MakeTime(2026, 10, 26, 8), false);
        built.RecalcAll();
    });
    CProject& p = *doc.GetProject(0);
    CTask* own = nullptr;
    for (CBaseData* d : p.Tasks)
        if (static_cast<CTask*>(d)->Name == L"Site set-up") own = static_cast<CTask*>(d);
    ASSERT_NE(own, nullptr);
    const std::vector<uint8_t> before = Bytes(doc);
    const size_t steps = doc.UndoStack.size();

    const procxml::Result r = UpdateFromProcurementXML(doc, Fixture("procurement-update.xml"));
    ASSERT_TRUE(r.ok) << ToUtf8(r.error);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.deleted, 1);
    EXPECT_EQ(p.Tasks.GetSize(), 4);
    EXPECT_EQ(TaskOfCode(p, L"P-200"), nullptr) << "the code the file no longer holds is deleted";
    CTask* windows = TaskOfCode(p, L"P-100");
    CTask* facade = TaskOfCode(p, L"P-300");
    CTask* roof = TaskOfCode(p, L"P-400");
    ASSERT_TRUE(windows && facade && roof);
    EXPECT_EQ(windows->Name, L"Windows, revised") << "a value before the code element reaches the task it names";
    EXPECT_DOUBLE_EQ(windows->Plan.Amount, 130);
    EXPECT_EQ(windows->GetMustStart(), TIME::MakeTime(2026, 11, 2, 8)) << "the unset start is given back";
    EXPECT_EQ(windows->GetMustFinish(), 0);
    EXPECT_EQ(facade->GetMustStart(), TIME::MakeTime(2026, 11, 16, 8));
    EXPECT_EQ(roof->Type, procxml::kProcurementTaskType);
    EXPECT_EQ(roof->GetMustStart(), TIME::MakeTime(2026, 11, 23, 8));
    EXPECT_EQ(roof->Plan.Dur, 24 * kHour);
    EXPECT_EQ(own->GetMustStart(), TIME::MakeTime(2026, 10, 26, 8)) << "a task without code is not touched";
    ASSERT_EQ(p.Efforts.GetSize(), 1) << "the effort of the same code and task is updated, not added again";
    EXPECT_EQ(Text(p.Efforts.GetAt(0), 11), L"14");

    const std::vector<uint8_t> once = Bytes(doc);
    const std::string summary = Summary(doc);
    ASSERT_TRUE(UpdateFromProcurementXML(doc, Fixture("procurement-update.xml")).ok);
    EXPECT_EQ(Summary(doc), summary);
    EXPECT_TRUE(Bytes(doc) == once) << "the same update again changes nothing";

    doc.Undo(1);
    doc.Undo(1);
    EXPECT_TRUE(Bytes(doc) == before) << "each update is one undo step";
}

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A file the reader refuses leaves the document's bytes and its
// constraints as they were and no step, for the import and the update.
TEST_F(ProcurementXml, RefusedFilesChangeNothing) {
    const std::string good = ReadText(Fixture("procurement-update.xml"));
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"cut off in the middle of a task", good.substr(0, good.find("<ConstructionStartDate>2026-11-16")), ""},
        {"a document type with an entity",
         std::string(kHead).append("<!DOCTYPE ProcurementTaskSchedule [\n<!ENTITY e \"x\">\n]>\n"
                                   "<ProcurementTaskSchedule><ProcurementTask><ProcurementTaskCode>&e;</ProcurementTaskCode>"
                                   "</ProcurementTask></ProcurementTaskSchedule>\n"),
         "document type"},
        {"not XML", "\x89PNG\r\n", ""},
        {"no element", std::string(kHead), ""},
    };
    CVexoDoc doc;
    OpenImportedPlan(doc);
    CProject& p = *doc.GetProject(0);
    const TimeValue start = TaskOfCode(p, L"P-100")->GetMustStart();
    ASSERT_GT(start, 0);
    const std::vector<uint8_t> before = Bytes(doc);
    const std::string summary = Summary(doc);
    const size_t steps = doc.UndoStack.size();
    for (const Case& c : cases) {
        for (bool update : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (update ? " (update)" : " (import)"));
            const std::wstring file = folder.File("refused.xml");
            WriteText(file, c.text);
            const procxml::Result r = update ? UpdateFromProcurementXML(doc, file) : OpenProcurementXML(doc, file);
            EXPECT_FALSE(r.ok);
            EXPECT_NE(r.error.find(file), std::wstring::npos) << ToUtf8(r.error);
            EXPECT_NE(r.error.find(FromUtf8(c.reason)), std::wstring::npos) << ToUtf8(r.error);
            EXPECT_TRUE(Bytes(doc) == before);
            EXPECT_EQ(Summary(doc), summary);
            EXPECT_EQ(doc.UndoStack.size(), steps);
            CTask* windows = TaskOfCode(*doc.GetProject(0), L"P-100");
            ASSERT_NE(windows, nullptr);
            EXPECT_EQ(windows->GetMustStart(), start) << "the constraints the update clears come back";
        }
    }
    EXPECT_TRUE(ServerIdProtection);
    EXPECT_FALSE(ExchangeUniqueIds);
    EXPECT_FALSE(TextMode->Numeric);
}

// An update of a document without project is refused before anything.
TEST_F(ProcurementXml, UpdateWithoutProjectIsRefused) {
    CVexoDoc doc;
    while (doc.Projects().GetSize() > 0)
        doc.Projects().RemoveItem(static_cast<CBaseHier*>(doc.Projects().GetAt(0)), false);
    const procxml::Result r = UpdateFromProcurementXML(doc, Fixture("procurement-update.xml"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(L"no project"), std::wstring::npos);
}

}  // namespace
}  // namespace lumora::test
