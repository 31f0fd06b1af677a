// Pools made from other objects: a task pool copied from another, a resource
// filled from an assignment or a database row; an assignment's extra columns
// of its table row; the place ids that a project copy stores.
#include <gtest/gtest.h>

#include "ArchiveFixture.h"
#include "TaskFixture.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/pools/WeekTask.h"

namespace lumora::test {
namespace {

using PoolCopyTest = TaskTest;

TEST_F(PoolCopyTest, TaskPoolCopyTakesTheStoredValuesOnly) {
    CTaskPool from;
    from.Code = L"Wall";
    from.Name = L"Walls";
    from.OutlineNumber = L"2.1";
    from.MustStart = 77;
    from.CommCost.Value = NoValue;
    from.Plan.Amount = NoValue;
    from.Plan.Dur = 5000;
    from.Text[4] = L"t5";
    from.Number[45].Value = 3;
    from.Bools.Value = 0x8000000000000001ull;
    from.DefaultDur.Seconds = 3600;
    from.StartBuffer.Seconds = 60;
    from.WeekTasks = L"1;2";
    from.DirectUnitCost.Value = NoValue;
    auto entry = std::make_unique<CTaskPoolRes>();
    entry->Code = L"CR";
    entry->PlanPcs = 2;
    entry->PlanPct = 50;
    entry->PlanUnitHour = 0.5f;
    from.Resources.push_back(std::move(entry));
    // Not copied.
    from.RATU = L"r";
    from.MapData = L"m";
    from.BarType = 7;
    from.ALAP = 1;
    from.CalcUnitCost.Value = 9;
    from.EarlyStart = 5;

    CTaskPool to;
    to.Resources.push_back(std::make_unique<CTaskPoolRes>());
    to.CopyFrom(from);
    EXPECT_EQ(to.Code, L"Wall");
    EXPECT_EQ(to.Name, L"Walls");
    EXPECT_EQ(to.OutlineNumber, L"2.1");
    EXPECT_EQ(to.MustStart, 77);
    EXPECT_EQ(to.CommCost.Value, 0.0);
    EXPECT_EQ(to.Plan.Amount, 0.0);
    EXPECT_EQ(to.Plan.Dur, 5000);
    EXPECT_EQ(to.Text[4], L"t5");
    EXPECT_EQ(to.Number[45].Value, 3.0);
    EXPECT_EQ(to.Bools.Value, from.Bools.Value);
    EXPECT_EQ(to.DefaultDur.Seconds, 3600);
    EXPECT_EQ(to.StartBuffer.Seconds, 60);
    EXPECT_EQ(to.WeekTasks, L"1;2");
    EXPECT_EQ(to.DirectUnitCost.Value, 0.0);
    ASSERT_EQ(to.Resources.size(), 1u);
    EXPECT_EQ(to.Resources[0]->Code, L"CR");
    EXPECT_EQ(to.Resources[0]->PlanPcs, 2.0f);
    EXPECT_EQ(to.Resources[0]->PlanPct, 50.0f);
    EXPECT_EQ(to.Resources[0]->PlanUnitHour, 0.5f);
    EXPECT_EQ(to.Resources[0]->Pool, &to);
    EXPECT_TRUE(to.RATU.empty());
    EXPECT_TRUE(to.MapData.empty());
    EXPECT_EQ(to.BarType, 3);
    EXPECT_EQ(to.ALAP, 0);
    EXPECT_EQ(to.CalcUnitCost.Value, 0.0);
    EXPECT_EQ(to.EarlyStart, 0);
}

TEST_F(PoolCopyTest, ResourceFromAnAssignment) {
    CTask* t = AddTask(L"t");
    CRes* a = AddAssignment(t);
    a->Code = L" CR ";
    a->Name = L"Crane";
    a->Unit = L" h ";
    a->CalendarId = 1;
    a->CostType = 2;
    a->CostStyle = CostStyleKind::FromHours;
    a->Plan.HourIncome = NoValue;
    a->Plan.UnitIncome = 4;
    a->Plan.Hour = 8;
    a->CalcHours = HourMode::NoHours;
    a->SolidCost = true;
    a->Symbol.Size = 14;
    a->Symbol.Shape = 5;
    a->MapData = L"map";
    a->Text[0] = L"from assignment";
    a->Text[1] = L"second";
    a->Bool[3] = true;

    CResourcePool r;
    r.Text[1] = L"own";
    r.MapData = L"own map";
    r.Plan.Hour = 5;
    r.InitFromAssignment(*a);
    EXPECT_EQ(r.Code, L"CR");
    EXPECT_EQ(r.Name, L"Crane");
    EXPECT_EQ(r.Unit, L"h");
    EXPECT_EQ(r.CalendarId, 1);
    EXPECT_EQ(r.CostType, 2);
    EXPECT_EQ(r.CostStyle, CostStyleKind::FromHours);
    EXPECT_EQ(r.Plan.HourIncome, 0.0);
    EXPECT_EQ(r.Plan.UnitIncome, 4.0);
    EXPECT_EQ(r.Plan.Hour, 0.0) << "hour mode 0 clears the hours";
    EXPECT_TRUE(r.SolidCost);
    EXPECT_EQ(r.Symbol.Size, 14);
    EXPECT_EQ(r.Symbol.Shape, 0);
    EXPECT_EQ(r.Symbol.LineWidth, 3);
    EXPECT_EQ(r.MapData, L"own map");
    EXPECT_EQ(r.Text[0], L"from assignment");
    EXPECT_EQ(r.Text[1], L"own");
    EXPECT_TRUE(r.Bool[3]);
}

// The totals of each run start from nothing: a resource's progress moment
// is the latest of the assignments added since, not of any earlier run.
TEST_F(PoolCopyTest, AResourcesProgressMomentIsThatOfTheAssignmentsOfTheRun) {
    CTask* t = AddTask(L"t");
    CRes* a = AddAssignment(t);
    a->Code = L"CR";
    CResourcePool r;
    r.Code = L"CR";
    const TimeValue moments[] = {At(2024, 3, 6, 12), 0, At(2024, 3, 5, 12), At(2024, 3, 7, 8)};
    for (TimeValue m : moments) {
        SCOPED_TRACE(m);
        a->ActMoment = m;
        r.ResetTotals();
        r.AddAssignment(*a);
        EXPECT_EQ(r.ActMoment, m);
    }
}

TEST_F(PoolCopyTest, ResourceFromADatabaseRow) {
    struct Case {
        const wchar_t* amount;
        const wchar_t* hours;
        int wantAmount;
        int wantHours;
    };
    for (Case c : {Case{L"0", L"", 1, 0}, Case{L"1", L"0", 2, 1}, Case{L"NoDur", L"1", 0, 2}, Case{L"", L"NoHours", 2, 0}}) {
        CResourcePoolRow row;
        row.Id = 42;
        row.Name = L"Crane";
        row.Code = L" CR ";
        row.Unit = L" h ";
        row.PlanAmount = NoValue;
        row.PlanUnitCost = 12;
        row.AmountMode = c.amount;
        row.HourMode = c.hours;
        row.Text[2] = L"x";
        row.Number[4] = NoValue;
        row.Number[5] = 6;
        row.Bool[7] = -1;
        CResourcePool r;
        r.ReadDatabaseRow(row);
        EXPECT_EQ(r.Id, 42);
        EXPECT_EQ(r.Name, L"Crane");
        EXPECT_EQ(r.Code, L"CR");
        EXPECT_EQ(r.Unit, L"h");
        EXPECT_EQ(r.Plan.Amount, 0.0);
        EXPECT_EQ(r.Plan.UnitCost, 12.0);
        EXPECT_EQ(r.CalcDur, c.wantAmount) << c.amount;
        EXPECT_EQ(r.CalcHours, c.wantHours) << c.hours;
        EXPECT_EQ(r.Text[2], L"x");
        EXPECT_EQ(r.Number[4].Value, 0.0);
        EXPECT_EQ(r.Number[5].Value, 6.0);
        EXPECT_TRUE(r.Bool[7]);
        EXPECT_FALSE(r.Bool[6]);
    }
}

TEST_F(PoolCopyTest, AssignmentRowNamesItsTaskAndTheNextAssignment) {
    CTask* t = AddTask(L"t");
    CRes* first = AddAssignment(t);
    CRes* second = AddAssignment(t);
    CRes* loose = AddAssignment(nullptr);
    std::wstring cols = L"ID", vals = L"1";
    first->AppendSqlColumns(cols, vals);
    EXPECT_EQ(cols, L"ID,TASK_ID,RES_NEXT");
    EXPECT_EQ(vals, Format(L"1,%d,%d", t->Id, second->Id));
    cols = vals = L"";
    second->AppendSqlColumns(cols, vals);
    EXPECT_EQ(vals, Format(L",%d,-1", t->Id));
    cols = vals = L"";
    loose->AppendSqlColumns(cols, vals);
    EXPECT_TRUE(cols.empty() && vals.empty());
}

TEST_F(PoolCopyTest, ProjectCopyStoresThePlaceIdOfItsFile) {
    CPlace* place = AddPlace(30, L"P");
    place->MergedFromId = 12;
    CTask* t = AddTask(L"t");
    t->PlaceId = 30;
    auto readBack = [&] {
        Image img = SaveImage(406, [&](CVexoArchive& ar) { t->Serialize(ar); });
        CTask back;
        back.PlaceId = -5;
        CVexoDocBase other;
        LoadImage(img, [&](CVexoArchive& ar) { back.Serialize(ar); });
        return back.PlaceId;
    };
    EXPECT_EQ(readBack(), 30);
    doc.CopyIntoMaster = true;
    EXPECT_EQ(readBack(), 12);
    EXPECT_EQ(t->PlaceId, 30) << "the task keeps its place";
    place->MergedFromId = -1;
    EXPECT_EQ(readBack(), 30);
}

}  // namespace
}  // namespace lumora::test
