// What an assignment belongs to, which text conditions it passes, its
// display texts and style record, how its dates stand against its target,
// its values over spans (formulas, register rows, average units) and the
// date rules that follow its task or an import.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TaskFixture.h"
#include "model/registers/Registers.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/records/Styles.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/records/TimeValue.h"
#include "model/options/VexoData.h"
#include "model/core/Globals.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/TaskPoolArray.h"

namespace lumora::test {
namespace {

// March 2024: the 4th is a Monday; the calendar works 08:00-16:00 from
// Monday to Friday.
TimeValue Mar(int day, int hour = 0) { return TIME::MakeTime(2024, 3, day, hour, 0, 0); }
constexpr int64_t kHour = 3600;

class ResRelationsTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        cal = doc.Calendars().GetCalendar(0);
        walls = AddTask(L"Walls");
        walls->Plan.Start = Mar(4, 8);
        walls->Plan.Finish = Mar(8, 16);
        walls->Plan.Dur = 40 * kHour;
    }
    void TearDown() override {
        Options().ResPcsByHoursInGraph = true;
    }

    // An assignment of the walls over the week, 40 hours of one unit.
    CRes* Crew(const std::wstring& code = L"CARP") {
        CRes* r = AddAssignment(walls);
        r->SetCalendarPtr(cal);
        r->Code = code;
        r->Name = L"Carpenter";
        r->Plan.Start = Mar(4, 8);
        r->Plan.Finish = Mar(8, 16);
        r->Plan.Dur = 40 * kHour;
        r->Plan.Hour = 40;
        r->Plan.Pcs = 1;
        return r;
    }

    static double Value(CRes* r, int field, TimeValue from, TimeValue to) {
        double out = -1;
        const double v = r->GetValueInPeriod(field, out, from, to, nullptr);
        EXPECT_DOUBLE_EQ(out, v) << "field " << field;
        return v;
    }

    CCalendar* cal = nullptr;
    CTask* walls = nullptr;
};

}  // namespace

TEST_F(ResRelationsTest, MembershipByDataType) {
    CTask* building = AddTask(L"Building");
    walls->Parent = building;
    walls->Level = 1;
    CRes* r = Crew();
    r->Text[2] = L"Crane";
    r->Text[3] = L"Tower";

    CResourcePool* trades = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
    trades->Code = L"TRADES";
    doc.ResourcePools().Insert(trades, nullptr, nullptr, false);
    CResourcePool* carpenter = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
    carpenter->Code = L"JOINER";
    carpenter->Parent = trades;
    carpenter->Level = 1;
    doc.ResourcePools().Insert(carpenter, nullptr, nullptr, false);
    CResourcePool* byCode = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
    byCode->Code = L"carp";
    doc.ResourcePools().Insert(byCode, nullptr, nullptr, false);
    CResourcePool* other = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
    other->Code = L"MASON";
    doc.ResourcePools().Insert(other, nullptr, nullptr, false);
    r->Resource = carpenter;

    CResRegArray reg;
    reg.Document = &doc;
    reg.RegisterNumber = 75 + 2;
    reg.BuildRows({L"crane", L"Lift"});
    auto* craneRow = static_cast<CRes*>(reg.GetAt(0));
    auto* liftRow = static_cast<CRes*>(reg.GetAt(1));

    // A pool that is in no list: the test owns it.
    std::unique_ptr<CTaskPool> ownPool(static_cast<CTaskPool*>(doc.TaskPools().NewElement()));
    CTaskPool* pool = ownPool.get();
    walls->Code = L"W1";
    pool->Name = L"w1";
    CTask* sameText = AddTask(L"Row");
    walls->ExtraForWrite().Text[4] = L"North";
    sameText->ExtraForWrite().Text[4] = L"north";

    CTimeValue week;
    week.Start = Mar(4);
    week.Finish = Mar(10, 23) + 3599;
    CTimeValue later;
    later.Start = Mar(11);
    later.Finish = Mar(17, 23) + 3599;

    struct Row {
        const char* what;
        int kind;
        CBaseData* other;
        int index;
        bool expected;
    } rows[] = {
        {"no element", DataType::Task, nullptr, 0, false},
        {"itself, whatever the type", 99, r, 0, true},
        {"its task", DataType::Task, walls, 0, true},
        {"the task above its own only in the matrix", DataType::Task, building, 0, false},
        {"another task", DataType::Task, sameText, 0, false},
        {"a register row of its text", DataType::Assignment, craneRow, 2, true},
        {"a register row of another text", DataType::Assignment, liftRow, 2, false},
        {"a plain assignment is no register row", DataType::Assignment, Crew(L"X"), 2, false},
        {"its task's pool", DataType::TaskPool, pool, 0, true},
        {"its resource", DataType::Resource, carpenter, 0, true},
        {"the resource above its own", DataType::Resource, trades, 0, true},
        {"a resource of its code, without case", DataType::Resource, byCode, 0, true},
        {"another resource", DataType::Resource, other, 0, false},
        {"its project", DataType::Project, project, 0, true},
        {"a task register row of its task's text", DataType::TaskRegister, sameText, 4, true},
        {"its calendar", DataType::Calendar, cal, 0, true},
        {"a resource register row of its text", DataType::ResourceRegister, craneRow, 2, true},
        {"a resource register row on another text field", DataType::ResourceRegister, craneRow, 3, false},
        {"the week it works in", DataType::Period, &week, 0, true},
        {"the week after", DataType::Period, &later, 0, false},
        {"a type it has no relation to", DataType::Link, walls, 0, false},
    };
    for (const Row& row : rows) EXPECT_EQ(r->IsRelatedTo(row.kind, row.other, row.index, 0), row.expected) << row.what;

    {
        ValueGuard summary(MatrixSummaryMode, true);
        EXPECT_TRUE(r->IsRelatedTo(DataType::Task, building, 0, 0));
    }

    // An assignment without a resource link still belongs to the resource
    // of its code; one without a task to no pool or place.
    CRes* loose = AddAssignment(nullptr);
    loose->Code = L"MASON";
    EXPECT_TRUE(loose->IsRelatedTo(DataType::Resource, other, 0, 0));
    EXPECT_FALSE(loose->IsRelatedTo(DataType::TaskPool, pool, 0, 0));

    // A register row belongs to a task when any one of its assignments has
    // the row's text, and to an assignment of that text.
    EXPECT_TRUE(craneRow->IsRelatedTo(DataType::Task, walls, 0, 0));
    EXPECT_FALSE(liftRow->IsRelatedTo(DataType::Task, walls, 0, 0));
    EXPECT_TRUE(craneRow->IsRelatedTo(DataType::Assignment, r, 0, 0));
    EXPECT_FALSE(craneRow->IsRelatedTo(DataType::Resource, carpenter, 0, 0));
    // The task answers for its assignments towards a resource register.
    EXPECT_TRUE(walls->IsRelatedTo(DataType::ResourceRegister, craneRow, 2, 0));
    EXPECT_FALSE(walls->IsRelatedTo(DataType::ResourceRegister, liftRow, 2, 0));
}

TEST_F(ResRelationsTest, TextConditionsAreAlternativesPerTextAndAllTextsMustHold) {
    const std::vector<CVexoFieldFilter> conditions = {{1, 0, L"A"}, {1, 0, L"B"}, {1, 1, L"X"}};
    struct Row {
        const wchar_t* text1;
        const wchar_t* text2;
        bool passes;
    } rows[] = {
        {L"b", L"x", true},
        {L"A", L"X", true},
        {L"b", L"y", false},
        {L"c", L"x", false},
        {L"", L"", false},
    };
    CRes* r = Crew();
    for (const Row& row : rows) {
        r->Text[0] = row.text1;
        r->Text[1] = row.text2;
        EXPECT_EQ(r->MatchesTextFilter(conditions), row.passes) << std::wstring(row.text1) << L"/" << row.text2;
        // A series' value filters on assignments follow the same rule.
        std::vector<CVexoFieldFilter> series = conditions;
        for (CVexoFieldFilter& f : series) f.Kind = DataType::Assignment;
        EXPECT_EQ(r->PassesValueFilters(series), row.passes);
    }
    // Conditions of other kinds do not count; none at all pass.
    r->Text[0] = L"c";
    EXPECT_TRUE(r->MatchesTextFilter({}));
    EXPECT_TRUE(r->MatchesTextFilter({{2, 0, L"A"}, {0, 0, L"B"}}));
    EXPECT_FALSE(r->MatchesTextFilter({{2, 0, L"c"}, {1, 0, L"B"}}));
}

TEST_F(ResRelationsTest, LabelsByKind) {
    project->Assignments.InitFieldDefs();
    CRes* r = Crew();
    r->Plan.Cost = 1200;
    std::wstring text = L"  kept  ";
    r->GetLabel(text, 7);
    EXPECT_EQ(text, L"kept");
    for (int kind : {3, 12, 19}) {
        r->GetLabel(text, kind);
        EXPECT_EQ(text, L"CARP  Carpenter") << kind;
    }
    r->Code.clear();
    r->GetLabel(text, 3);
    EXPECT_EQ(text, L"Carpenter");
    r->Code = L"CARP";

    r->GetLabel(text, 18);
    EXPECT_NE(text.find(L" Walls CARP  Carpenter"), std::wstring::npos) << text;

    std::wstring units, hours;
    r->GetFieldText(23, units);
    r->GetFieldText(24, hours);
    r->GetLabel(text, 10);
    EXPECT_EQ(text.rfind(units + L"  CARP  Carpenter  " + hours + L"  ", 0), 0u) << text;

    // Kind 20: ten lines of name, " : " and text, without a final break.
    r->GetLabel(text, 20);
    static constexpr int kFields[10] = {1, 10, 11, 12, 25, 14, 24, 29, 34, 35};
    std::vector<std::wstring> lines;
    for (size_t at = 0; at <= text.size();) {
        const size_t end = text.find(L"\r\n", at);
        lines.push_back(text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at));
        if (end == std::wstring::npos) break;
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 10u) << text;
    for (size_t k = 0; k < 10; ++k) {
        std::wstring value;
        r->GetFieldText(kFields[k], value);
        const std::wstring name = project->Assignments.FieldName(kFields[k]);
        EXPECT_FALSE(name.empty()) << kFields[k];
        if (k < 9) {
            EXPECT_EQ(lines[k], name + L" : " + value) << kFields[k];
        }
    }
    EXPECT_EQ(lines[2], project->Assignments.FieldName(11) + L" : CARP");
    EXPECT_EQ(lines[3], project->Assignments.FieldName(12) + L" : Carpenter");
    EXPECT_NE(text.substr(text.size() - 2), L"\r\n");
}

TEST_F(ResRelationsTest, StyleRecordCarriesBarTextAndSymbol) {
    CRes* r = Crew();
    r->BarText = false;
    r->Symbol.Shape = 3;
    r->Symbol.Size = 7;
    CStyleRecord record;
    record.BarType = 5;
    r->GetStyle(record, 1);
    EXPECT_EQ(record.BarType, -1);
    EXPECT_FALSE(record.BarText);
    EXPECT_EQ(record.Symbol.Shape, 3);
    EXPECT_EQ(record.Symbol.Size, 7);

    record.BarText = true;
    record.Symbol.Shape = 9;
    record.BarType = 4;
    CRes* other = Crew(L"B");
    other->GetStyle(record, 0);
    EXPECT_TRUE(other->BarText);
    EXPECT_EQ(other->Symbol.Shape, 9);
    EXPECT_EQ(other->Symbol.Size, 7);
}

TEST_F(ResRelationsTest, DeviationFromTheTargetDates) {
    CRes* r = Crew();
    constexpr int32_t kDay = 8 * 3600;
    struct Row {
        const char* what;
        TimeValue target, plan;
        int32_t tolerance;
        int order, code;
    } rows[] = {
        {"no target", 0, Mar(6, 8), kDay, 1, 0},
        {"on the target", Mar(6, 8), Mar(6, 8), kDay, 1, 1},
        {"half a day late is within a day", Mar(6, 8), Mar(6, 12), kDay, 2, 1},
        {"a working day late", Mar(6, 8), Mar(7, 8), kDay, 2, 3},
        {"a working day early", Mar(6, 8), Mar(5, 8), kDay, 0, 2},
        // Friday to Monday is one working day, not three.
        {"over a weekend, in working time", Mar(8, 8), Mar(11, 8), 2 * kDay, 2, 1},
    };
    for (const Row& row : rows) {
        r->Tgt.Start = row.target;
        r->Plan.Start = row.plan;
        r->Tgt.Finish = row.target;
        r->Plan.Finish = row.plan;
        EXPECT_EQ(r->CompareWithTarget(), row.order) << row.what;
        EXPECT_EQ(r->ClassifyFinish(row.tolerance), row.code) << row.what;
        EXPECT_EQ(r->ClassifyTargetFinish(row.tolerance), row.code) << row.what;
    }
    // The finish class reads the finishes only.
    r->Tgt.Start = r->Plan.Start = Mar(6, 8);
    r->Tgt.Finish = Mar(6, 8);
    r->Plan.Finish = Mar(7, 8);
    EXPECT_EQ(r->ClassifyFinish(kDay), 1);
    EXPECT_EQ(r->ClassifyTargetFinish(kDay), 3);
}

TEST_F(ResRelationsTest, UnitsOverASpanAreTheAverageCrewUnlessSwitchedOff) {
    // Two units working 20 of the week's 40 hours.
    CRes* r = Crew();
    r->Plan.Pcs = 2;
    r->Plan.Finish = Mar(6, 12);
    r->Plan.Dur = 20 * kHour;
    r->Plan.Hour = 40;
    r->Tgt = r->Plan;
    r->Tgt.Hour = 20;
    const TimeValue from = Mar(4), to = Mar(10, 23) + 3599;
    struct Row {
        bool averaged;
        int field;
        TimeValue from, to;
        double expected;
    } rows[] = {
        {true, 23, from, to, 1},
        {false, 23, from, to, 2},
        {true, 62, from, to, 0.5},
        {false, 62, from, to, 2},
        {true, 23, Mar(11), Mar(17), 0},
        {false, 23, Mar(11), Mar(17), 0},
        // Other fields are prorated either way.
        {false, 24, Mar(4), Mar(5), 16},
        {true, 24, Mar(4), Mar(5), 16},
    };
    for (const Row& row : rows) {
        Options().ResPcsByHoursInGraph = row.averaged;
        EXPECT_DOUBLE_EQ(Value(r, row.field, row.from, row.to), row.expected)
            << "field " << row.field << (row.averaged ? " averaged" : " plain");
    }
}

TEST_F(ResRelationsTest, AFormulaFieldIsEvaluatedOverTheSpan) {
    project->Assignments.InitFieldDefs();
    CRes* r = Crew();
    ASSERT_GT(project->Assignments.Formulas.size(), 105u);
    project->Assignments.Formulas[105] = L"[24]*[24]";
    // Tuesday holds 8 of the 40 hours: the formula of the day's hours, not
    // a fifth of the week's formula.
    EXPECT_NEAR(Value(r, 105, Mar(5), Mar(6)), 64, 1e-6);
    EXPECT_NEAR(Value(r, 105, Mar(11), Mar(12)), 0, 1e-6);
    project->Assignments.Formulas[105].clear();
}

TEST_F(ResRelationsTest, ARegisterRowSumsTheAssignmentsOfItsTextInEveryProject) {
    CRes* a = Crew(L"A");
    a->Text[2] = L"Crane";
    CRes* b = Crew(L"B");
    b->Text[2] = L"lift";
    auto* second = new CProject;
    second->Name = L"Depot";
    doc.AddProject(second);
    auto* c = static_cast<CRes*>(second->Assignments.NewElement());
    second->Assignments.Add(c);
    c->SetCalendarPtr(cal);
    c->Text[2] = L"CRANE";
    c->Plan.Start = Mar(5, 8);
    c->Plan.Finish = Mar(5, 16);
    c->Plan.Dur = 8 * kHour;
    c->Plan.Hour = 6;
    c->Plan.Cost = 600;
    a->Plan.Cost = 400;

    CResRegArray reg;
    reg.Document = &doc;
    reg.RegisterNumber = 75 + 2;
    reg.BuildRows({L"crane", L"none"});
    auto* crane = static_cast<CRes*>(reg.GetAt(0));
    auto* none = static_cast<CRes*>(reg.GetAt(1));
    struct Row {
        CRes* row;
        int field;
        TimeValue from, to;
        double expected;
    } rows[] = {
        {crane, 24, Mar(4), Mar(11), 46},
        {crane, 24, Mar(5), Mar(6), 8 + 6},
        {crane, 29, Mar(5), Mar(6), 80 + 600},
        {crane, 24, Mar(11), Mar(12), 0},
        {none, 24, Mar(4), Mar(11), 0},
    };
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(Value(row.row, row.field, row.from, row.to), row.expected)
            << row.row->Name << " field " << row.field;
    }
}

TEST_F(ResRelationsTest, StartFromFinishAndLeadFromTheTask) {
    CRes* r = Crew();
    struct Row {
        const char* what;
        int mode;
        TimeValue finish;
        int64_t duration;
        TimeValue start;
        int64_t keptDuration;
    } rows[] = {
        {"two working days back", AmountMode::TasksStart, Mar(6, 16), 16 * kHour, Mar(5, 8), 16 * kHour},
        {"back over the weekend", AmountMode::TasksDur, Mar(11, 12), 8 * kHour, Mar(8, 12), 8 * kHour},
        {"no duration: the finish itself", AmountMode::NoDur, Mar(6, 16), 16 * kHour, Mar(6, 16), 0},
    };
    for (const Row& row : rows) {
        r->CalcDur = row.mode;
        r->Plan.Finish = row.finish;
        r->Plan.Dur = row.duration;
        r->RecalcStartFromFinish();
        EXPECT_EQ(r->Plan.Start, row.start) << row.what;
        EXPECT_EQ(r->Plan.Dur, row.keptDuration) << row.what;
    }

    struct LeadRow {
        TimeValue start;
        int64_t lead;
    } leads[] = {
        {Mar(4, 8), 0},
        {Mar(5, 12), 12 * kHour},
        {Mar(11, 8), 40 * kHour},
        {Mar(1, 12), -4 * kHour},
    };
    for (const LeadRow& row : leads) {
        r->Plan.Start = row.start;
        r->CalcLeadFromTask();
        EXPECT_EQ(r->Lead.Seconds, row.lead) << row.start;
    }
    // Without a task nothing changes.
    CRes* loose = AddAssignment(nullptr);
    loose->SetCalendarPtr(cal);
    loose->Lead = CPeriod(5);
    loose->Plan.Start = Mar(5, 8);
    loose->CalcLeadFromTask();
    EXPECT_EQ(loose->Lead.Seconds, 5);
}

TEST_F(ResRelationsTest, AnImportedAssignmentHasItsDerivedValuesRecomputed) {
    CRes* r = Crew();
    r->Plan.Amount = 10;
    r->Plan.UnitHour = 0;
    r->Act.Start = Mar(4, 8);
    r->ActMoment = Mar(5, 12);
    r->Act.Finish = 0;
    r->Act.Hour = 12;
    r->Act.Dur = 0;
    r->RecalcAfterImport();
    EXPECT_DOUBLE_EQ(r->Plan.UnitHour, 4);
    EXPECT_EQ(r->Act.Dur, 12 * kHour);
    EXPECT_DOUBLE_EQ(r->ActDurPct.Value, 30);
    EXPECT_DOUBLE_EQ(r->Rem.Hour, 28);
    EXPECT_EQ(r->Rem.Start, Mar(5, 12));

    // A finished assignment counts up to its finish.
    r->Act.Finish = Mar(6, 16);
    r->RecalcAfterImport();
    EXPECT_EQ(r->Act.Dur, 24 * kHour);
    EXPECT_DOUBLE_EQ(r->ActDurPct.Value, 100);

    // Not started: no actual duration.
    r->Act.Start = r->Act.Finish = 0;
    r->Act.Dur = 5 * kHour;
    r->RecalcAfterImport();
    EXPECT_EQ(r->Act.Dur, 0);
    EXPECT_DOUBLE_EQ(r->ActDurPct.Value, 0);
}

}  // namespace lumora::test
