#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/Effort.h"
#include "model/Globals.h"
#include "model/Time.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr int64_t kDay = 28800;  // a working day of the standard week
constexpr int64_t kHour = 3600;

// 04.03.2024 is a Monday.
TimeValue Mar(int day, int hour = 0) { return TIME::MakeTime(2024, 3, day, hour); }

class EffortTest : public ModelTest {
protected:
    static CEffort* AddEffort(CProject* p) {
        auto* e = static_cast<CEffort*>(p->Efforts.NewElement());
        p->Efforts.AddEffort(e);
        return e;
    }
    // Ten working days from Monday 4 March 08:00 to Friday 15 March 16:00.
    static CEffort* TenDayEffort(CProject* p, double cost) {
        CEffort* e = AddEffort(p);
        e->EarlyStart = Mar(4, 8);
        e->EarlyFinish = Mar(15, 16);
        e->PlanDur = CPeriod(int64_t(10 * kDay));
        e->Cost.Value = cost;
        return e;
    }
    static CEffortSplit Split(TimeValue start, TimeValue finish, int64_t work, int64_t offset = 0) {
        CEffortSplit s;
        s.Start = start;
        s.Finish = finish;
        s.SetWork(work);
        s.SetOffset(offset);
        return s;
    }
};

}  // namespace

TEST_F(EffortTest, NewEffortDefaults) {
    CEffort e;
    EXPECT_EQ(e.GetTypeCode(), DataType::Effort);
    EXPECT_STREQ(e.GetXmlName(), L"Effort");
    EXPECT_EQ(e.SumAmounts, 1);
    EXPECT_EQ(e.TaskId, -1);
    EXPECT_EQ(e.SecondId, -1);
    EXPECT_EQ(e.BarType, 3);
    EXPECT_EQ(e.PlaceType, 1);
    EXPECT_TRUE(e.BarText);
    EXPECT_TRUE(e.PlaceText);
    EXPECT_EQ(e.Font.FaceName, L"Arial");
    EXPECT_EQ(e.Line.Color, 0xFF000000u);
    EXPECT_EQ(e.Symbol.Size, 10);
    EXPECT_EQ(e.GetTask(), nullptr);
    EXPECT_TRUE(e.Splits.empty());
    EXPECT_THROW(e.GetSplit(0), CInvalidArgException);
    EXPECT_EQ(project->Efforts.GetFieldCount(), 53);
    EXPECT_EQ(project->Efforts.GetTypeName(), L"Effort");
    EXPECT_EQ(doc.GetDataArray(DataType::Effort), &project->Efforts);
}

TEST_F(EffortTest, ValueOverASpanIsTheWorkingTimeShare) {
    CEffort* e = TenDayEffort(project, 1000);
    struct {
        TimeValue from, to;
        double expected;
    } cases[] = {
        {Mar(4), Mar(7, 23), 400},   // four of the ten days
        {Mar(4), Mar(9), 500},       // the first week: half of the work
        {Mar(1), Mar(30), 1000},     // the whole effort, not more
        {Mar(11, 8), Mar(11, 12), 50},
        {Mar(18), Mar(20), 0},       // after the effort
    };
    for (const auto& c : cases) {
        double v = -1;
        EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldCost, v, c.from, c.to), c.expected) << c.from;
        EXPECT_DOUBLE_EQ(v, c.expected);
    }
    // One split gives the same answers as none.
    e->AddSplit(Split(e->EarlyStart, e->EarlyFinish, 10 * kDay));
    double v = 0;
    EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldCost, v, Mar(4), Mar(7, 23)), 400);
}

TEST_F(EffortTest, PointEffortCountsStrictlyInsideTheSpan) {
    CEffort* e = AddEffort(project);
    e->EarlyStart = e->EarlyFinish = Mar(5, 10);
    e->Hours.Value = 12;
    double v = 0;
    EXPECT_EQ(e->CalcValue(CEffort::FieldHours, v, Mar(5), Mar(6)), 12.0);
    EXPECT_EQ(e->CalcValue(CEffort::FieldHours, v, Mar(5, 10), Mar(6)), 0.0);
    EXPECT_EQ(e->CalcValue(CEffort::FieldHours, v, Mar(6), Mar(7)), 0.0);
}

TEST_F(EffortTest, SplitsShareTheValueByTheirWork) {
    // Two splits: 8 hours on Monday and 16 hours on Wednesday and Thursday.
    CEffort* e = AddEffort(project);
    e->EarlyStart = Mar(4, 8);
    e->EarlyFinish = Mar(7, 16);
    e->PlanDur = CPeriod(int64_t(24 * kHour));
    e->Hours.Value = 240;
    e->AddSplit(Split(Mar(4, 8), Mar(4, 16), 8 * kHour));
    e->AddSplit(Split(Mar(6, 8), Mar(7, 16), 16 * kHour, 16 * kHour));
    double v = 0;
    EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldHours, v, Mar(4), Mar(8)), 240);
    EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldHours, v, Mar(4), Mar(5)), 80);
    // Tuesday lies between the splits: nothing is done there.
    EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldHours, v, Mar(5), Mar(5, 23)), 0);
    EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldHours, v, Mar(7), Mar(8)), 80);
    // A split without work contributes nothing.
    e->AddSplit(Split(Mar(5, 8), Mar(5, 16), 0));
    EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldHours, v, Mar(4), Mar(8)), 240);
}

TEST_F(EffortTest, ComparisonDrawingReadsTheTwinOfTheOtherDocument) {
    CEffort* e = TenDayEffort(project, 1000);
    CVexoDocBase other;
    auto* c = new CCalendar;
    other.Calendars().Add(c);
    auto* p = new CProject;
    other.AddProject(p);
    CEffort* twin = TenDayEffort(p, 2000);
    twin->Id = e->Id;
    doc.CompareDocument = &other;
    double v = 0;
    {
        ValueGuard<bool> on(CompareDrawing, true);
        EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldCost, v, Mar(1), Mar(30)), 2000);
        twin->Id = e->Id + 1;  // none with that id: the value is left as it was
        v = 7;
        EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldCost, v, Mar(1), Mar(30)), 7);
    }
    EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldCost, v, Mar(1), Mar(30)), 1000);
}

TEST_F(EffortTest, NumericFieldsAndDerivedValues) {
    CEffort e;
    e.Amount.Value = 40;
    e.Hours.Value = 80;
    e.PlanDur = CPeriod(int64_t(5 * kDay));
    e.Lead = CPeriod(int64_t(kDay / 2));
    e.UnitCost.Value = 12.5;
    e.CalcCapacities();
    EXPECT_DOUBLE_EQ(e.DayCapac.Value, 8);
    EXPECT_DOUBLE_EQ(e.HourCapac.Value, 1);
    EXPECT_DOUBLE_EQ(e.GetResPcs().Value, 2);
    e.CalcCostFromUnitCost();
    EXPECT_DOUBLE_EQ(e.Cost.Value, 500);
    struct {
        int field;
        double expected;
    } fields[] = {{11, 40}, {13, 80}, {15, 8}, {16, 1}, {17, 500}, {19, 12.5}, {26, 5}, {30, 0.5}, {31, 2}};
    for (const auto& f : fields) EXPECT_DOUBLE_EQ(e.GetFieldValue(f.field), f.expected) << f.field;

    // Without a duration the capacities stay and the crew is 0.
    e.PlanDur = CPeriod(0);
    e.CalcCapacities();
    EXPECT_DOUBLE_EQ(e.DayCapac.Value, 8);
    EXPECT_DOUBLE_EQ(e.GetResPcs().Value, 0);
    e.UnitCost.Value = NoValue;
    e.CalcCostFromUnitCost();
    EXPECT_EQ(e.Cost.Value, 0.0);

    e.SetLead(-5);
    EXPECT_EQ(e.GetLead(), 0);
    e.SetPlanDur(int64_t(1) << 40);
    EXPECT_EQ(e.PlanDur.Seconds, MaxDuration);

    struct {
        int taskField, effortField;
    } map[] = {{368, 17}, {369, -1}, {370, 17}, {381, 17}, {382, -1}, {399, 13}, {56, -1}};
    for (const auto& m : map) EXPECT_EQ(CEffort::MapTaskField(m.taskField), m.effortField) << m.taskField;
}

TEST_F(EffortTest, SortSplitsOrdersByStart) {
    CEffort e;
    for (TimeValue s : {50, 10, 40, 30, 20}) e.AddSplit(Split(s, s + 5, 5, s));
    e.SortSplits();
    std::vector<TimeValue> starts;
    for (const CEffortSplit& s : e.Splits) {
        starts.push_back(s.Start);
        EXPECT_EQ(s.GetEffort(), &e);
        EXPECT_EQ(s.GetOffset(), s.Start);  // the splits moved whole
    }
    EXPECT_EQ(starts, (std::vector<TimeValue>{10, 20, 30, 40, 50}));

    // At equal starts the later split comes first.
    CEffort tie;
    tie.AddSplit(Split(10, 20, 1));
    tie.AddSplit(Split(10, 30, 2));
    tie.SortSplits();
    EXPECT_EQ(tie.Splits[0].GetWork(), 2);
    EXPECT_EQ(tie.Splits[1].GetWork(), 1);
}
