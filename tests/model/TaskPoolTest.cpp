#include <gtest/gtest.h>

#include <map>

#include "ArchiveFixture.h"
#include "ModelFixture.h"
#include "model/core/Globals.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/core/Time.h"
#include "model/records/ViewPartQuery.h"
#include "platform/Text.h"
#include "platform/Resources.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/resources/ResArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

// A stand-in for the document's resource collection: resources answer their
// code (10), unit hours (28) and percentage (193).
class CResourceStandIn : public CBaseData {
public:
    int GetTypeCode(std::wstring*) override { return DataType::Resource; }
    int GetFieldText(int field, std::wstring& text) override {
        if (field == 10) {
            text = Code;
            return 1;
        }
        return CBaseData::GetFieldText(field, text);
    }
    double GetFieldValue(int field, double* out) override {
        double v = field == 28 ? UnitHour : field == 193 ? Pct : CBaseData::GetFieldValue(field, nullptr);
        if (out) *out = v;
        return v;
    }
    std::wstring Code;
    double UnitHour = 0, Pct = 0;
};

class CResourceListStandIn : public CBaseArray {
public:
    int GetTypeCode() override { return DataType::Resource; }
};

class CDocWithResources : public CVexoDocBase {
public:
    CBaseArray* GetDataArray(int type, int project) override {
        return type == DataType::Resource ? &Resources : CVexoDocBase::GetDataArray(type, project);
    }
    CResourceListStandIn Resources;
};

class TaskPoolTest : public ModelTest {
protected:
    CTaskPool* AddPool(const std::wstring& code, const std::wstring& unit, CTaskPool* parent = nullptr) {
        auto* p = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
        p->Code = code;
        p->Unit = unit;
        p->Parent = parent;  // appended as the parent's last child
        doc.TaskPools().Insert(p, nullptr, nullptr, false);
        return p;
    }
};

}  // namespace

TEST_F(TaskPoolTest, NewPoolHasTheDefaultsOfTheRecord) {
    CTaskPool p;
    EXPECT_EQ(p.GetTypeCode(), DataType::TaskPool);
    EXPECT_STREQ(p.GetXmlName(), L"TaskPool");
    EXPECT_EQ(p.WorkGroupCount.Value, 1.0);
    EXPECT_EQ(p.InUse, 1);
    EXPECT_EQ(p.Buffered, 1);
    EXPECT_EQ(p.BarText, 1);
    EXPECT_EQ(p.BarType, 3);
    EXPECT_EQ(p.PlaceType, 1);
    EXPECT_EQ(p.SpareFlag1, 0);
    EXPECT_EQ(p.SpareFlag2, 1);
    EXPECT_EQ(p.Font.FaceName, L"Arial");
    EXPECT_EQ(p.Font.Size, 11.0f);
    EXPECT_EQ(p.Line.Width, 1.0f);
    EXPECT_EQ(p.Line.Color, 0xFF000000u);
    EXPECT_EQ(p.Bar.Kind, 3);  // solid
    EXPECT_EQ(p.Bar.Color2, 0xFF00FFFFu);
    EXPECT_EQ(p.Symbol.Shape, 0);
    EXPECT_EQ(p.Symbol.Color, 0xFF000000u);
    EXPECT_EQ(p.Symbol.LineWidth, 3);
    EXPECT_EQ(p.Symbol.Size, 10);
    EXPECT_EQ(p.Bools.Value, 0u);
    EXPECT_EQ(p.PctBuffer.Value, 0.0);
    EXPECT_TRUE(p.Resources.empty());
    EXPECT_EQ(p.Tasks.GetSize(), 0);
    p.SetViewCounter(-4);
    EXPECT_EQ(p.GetViewCounter(), 0);
    p.SetPlacePool();
    EXPECT_EQ(p.IsPlace, 1);
    // A pool taken out of its collection: the lists built on the
    // collection's members see it go.
    CTaskPoolArray& pools = doc.TaskPools();
    auto* gone = new CTaskPool;
    pools.Append(gone);
    const uint64_t members = pools.MembershipVersion();
    ASSERT_TRUE(pools.Remove(gone));
    EXPECT_GT(pools.MembershipVersion(), members);
    EXPECT_EQ(pools.IndexOf(gone), -1);
    delete gone;
}

TEST_F(TaskPoolTest, CatalogueRows) {
    CTaskPoolArray& pools = doc.TaskPools();
    EXPECT_EQ(pools.GetFieldCount(), 383);
    EXPECT_EQ(pools.GetTypeCode(), DataType::TaskPool);
    EXPECT_EQ(pools.GetTypeName(), L"TaskPool");
    EXPECT_EQ(pools.GetTableName(), L"TaskPool");
    EXPECT_EQ(pools.GetFirstTextField(), 191);
    EXPECT_EQ(doc.GetDataArray(DataType::TaskPool), &pools);
    struct Row {
        int field;
        const wchar_t* name;
        int captionId;
        CFieldDefBits flags;  // with the shown bit
        int group;
        int width;
        const wchar_t* column;
    } rows[] = {
        {9, L"UniqueId", 62, 0x10000013, 0, 255, L""},
        {10, L"Hier", 63, 0x10004112, 0, 255, L"Hier"},
        {11, L"IsMaster", 64, 0x10000A02, 4, 255, L""},
        {12, L"SumAmounts", 34032, 0x20000002, 4, 255, L""},
        {13, L"TaskPoolLevel", 65, 0x6, 0, 255, L""},
        {14, L"Code", 66, 0x10000093, 0, 255, L"Code"},
        {15, L"Name", 57645, 0x10002113, 0, 255, L"Name"},
        {18, L"Bar", 437, 0x10040503, 2, 99, L""},
        {19, L"Font", 38, 0x10020503, 2, 50, L""},
        {20, L"Line", 438, 0x10080503, 2, 31, L""},
        {21, L"BarType", 439, 0x50000413, 2, 16, L""},
        {23, L"Resources", 68, 0x10010413, 4, 255, L""},
        {24, L"ALAP", 69, 0x50000413, 3, 6, L""},
        {26, L"LateStart", 155, 0x1020020A, 3, 255, L""},
        {33, L"FinishNoLater", 162, 0x1040020A, 3, 255, L""},
        {34, L"CommCost", 74, 0x10000226, 8, 255, L""},
        {35, L"CommCostPct", 177, 0x10008226, 8, 255, L""},
        {38, L"ActProfitPct", 174, 0x10008206, 6, 255, L""},
        {41, L"PlanAmount", 180, 0x10000206, 4, 255, L""},
        {44, L"PlanDur", 183, 0x10001206, 4, 255, L""},
        {49, L"", 196, 0x10000226, 8, 255, L""},
        {58, L"", 205, 0x10000226, 8, 255, L""},
        {60, L"PlanIncometask", 216, 0x10000226, 9, 255, L""},
        {71, L"", 215, 0x10000226, 9, 255, L""},
        {75, L"PlanHour", 221, 0x10000206, 4, 255, L""},
        {77, L"ActStart", 334, 0x1020020A, 6, 255, L""},
        {96, L"", 242, 0x10000226, 8, 255, L""},
        {100, L"", 243, 0x10000226, 9, 255, L""},
        {115, L"", 336, 0x1020020A, 7, 255, L""},
        {117, L"", 260, 0x10000206, 7, 255, L""},
        {120, L"", 263, 0x10001206, 7, 255, L""},
        {124, L"", 267, 0x10000226, 8, 255, L""},
        {125, L"", 270, 0x10000226, 8, 255, L""},
        {135, L"", 268, 0x10000226, 9, 255, L""},
        {136, L"", 290, 0x10000226, 9, 255, L""},
        {138, L"", 280, 0x10000226, 9, 255, L""},
        {148, L"", 269, 0x10000226, 9, 255, L""},
        {149, L"", 293, 0x10000226, 8, 255, L""},
        {152, L"", 296, 0x10000206, 7, 255, L""},
        {158, L"TgtDur", 300, 0x10001206, 5, 255, L""},
        {163, L"", 307, 0x10000226, 8, 255, L""},
        {185, L"", 326, 0x10000226, 9, 255, L""},
        {190, L"TgtUnitHour", 333, 0x10000206, 5, 255, L""},
        {317, L"", 292, 0x10000226, 9, 255, L""},
        {319, L"Schedule", 70, 0x50000413, 3, 255, L""},
        {320, L"Symbol", 491, 0x11000503, 2, 31, L""},
        {321, L"CalcUnitCost", 61010, 0x10000226, 8, 255, L""},
        {324, L"CalcHourIncome", 61013, 0x10000226, 9, 255, L""},
        {329, L"ActMoment", 387, 0x1040020A, 6, 255, L""},
        {330, L"BarText", 564, 0x10000A03, 2, 20, L""},
        {335, L"DirectUnitCost", 872, 0x10000227, 8, 255, L""},
        {336, L"DefaultDur", 61014, 0x10001207, 4, 255, L""},
        {339, L"DefaultHourCapac", 61017, 0x10000207, 4, 255, L""},
        {371, L"Type", 554, 0x50000413, 0, 255, L""},
        {372, L"IsPlace", 34619, 0x50000A03, 0, 255, L""},
        {374, L"InUse", 61018, 0x50000A03, 0, 255, L""},
        {377, L"PctBuffer", 34616, 0x40014008207, 3, 255, L"PctBuffer"},
        {378, L"Tasks", 659, 0x6, 0, 255, L""},
        {379, L"Buffered", 34620, 0x10000A03, 3, 255, L""},
        {380, L"DefaultUnitHour", 61019, 0x10000207, 4, 255, L""},
        {381, L"RATU", -1, 0x10000412, 0, 255, L"RATU"},
        {382, L"WeekTasks", 34861, 0x2, 0, 255, L"WeekTasks"},
    };
    for (const Row& r : rows) {
        CFieldDef def;
        pools.GetFieldDef(r.field, &def);
        EXPECT_EQ(def.CodeName, r.name) << r.field;
        EXPECT_EQ(def.CaptionId, r.captionId) << r.field;
        // The fields that are never offered lack the shown bit.
        const bool offered = r.field != 12 && r.field != 319 && r.field != 323 && r.field != 324 && r.field != 382;
        EXPECT_EQ(def.Flags, offered ? r.flags | FieldBit::Shown : r.flags & ~FieldBit::Shown) << r.field;
        EXPECT_EQ(def.Group, r.group) << r.field;
        EXPECT_EQ(def.TextLength, r.width) << r.field;
        EXPECT_EQ(def.ModelExchangeName, r.column) << r.field;
    }
    CFieldDef def;
    pools.GetFieldDef(381, &def);
    EXPECT_EQ(def.GetCaption(), L"RATU");
    // The three unused numbers and numbers past the catalogue give a reset
    // definition.
    for (int f : {22, 25, 340, 383, 516}) {
        pools.GetFieldDef(f, &def);
        EXPECT_EQ(def.CaptionId, -1) << f;
        EXPECT_EQ(def.CodeName, L"") << f;
        EXPECT_EQ(def.Caption, L"") << f;
        // The three unused numbers are never offered.
        EXPECT_EQ(def.Flags, f < 383 ? 0 : FieldBit::Shown) << f;
    }
    EXPECT_EQ(pools.FillFieldDef(14, nullptr), nullptr);
}

TEST_F(TaskPoolTest, NumberedFamiliesAndValueLists) {
    CTaskPoolArray& pools = doc.TaskPools();
    SetResString(59, L"Text %d");
    SetResString(60, L"Number %d");
    SetResString(61, L"Flag %d");
    struct Row {
        int field;
        const wchar_t* name;
        const wchar_t* caption;
        CFieldDefBits flags;
        int group;
    } rows[] = {
        {191, L"Text1", L"Text 1", 0x10800013, 11},      {220, L"Text30", L"Text 30", 0x10800013, 11},
        {221, L"Number1", L"Number 1", 0x1010000206, 12}, {250, L"Number30", L"Number 30", 0x1010000206, 12},
        {341, L"Number31", L"Number 31", 0x1010000206, 12}, {370, L"Number60", L"Number 60", 0x1010000206, 12},
        {251, L"Bool1", L"Flag 1", 0x90000A03, 14},      {314, L"Bool64", L"Flag 64", 0x90000A03, 14},
    };
    for (const Row& r : rows) {
        CFieldDef def;
        pools.GetFieldDef(r.field, &def);
        EXPECT_EQ(def.CodeName, r.name) << r.field;
        EXPECT_EQ(def.GetCaption(), r.caption) << r.field;
        EXPECT_EQ(def.Flags, r.flags | FieldBit::Shown) << r.field;
        EXPECT_EQ(def.Group, r.group) << r.field;
    }
    pools.AddToValueList(2, L"Concrete");
    CFieldDef def;
    pools.GetFieldDef(193, &def);
    EXPECT_EQ(def.Flags, 0x10800413u | FieldBit::Shown);
    pools.GetFieldDef(192, &def);
    EXPECT_EQ(def.Flags, 0x10800013u | FieldBit::Shown);
}

TEST_F(TaskPoolTest, FormulaLockAndRollUpSettingPostProcessEveryField) {
    CTaskPoolArray& pools = doc.TaskPools();
    pools.GetFormulaRef(372) = L"[41]*2";
    CFieldDef def;
    pools.GetFieldDef(372, &def);
    EXPECT_EQ(def.Group, 13);
    EXPECT_FALSE(def.Flags & FieldBit::Editable);
    EXPECT_FALSE(def.Flags & FieldBit::YesNo);
    EXPECT_TRUE(def.Flags & FieldBit::Number);

    pools.SetMasterFieldSetting(41, 1);
    pools.GetFieldDef(41, &def);
    EXPECT_TRUE(def.Flags & FieldBit::Switch);
    pools.SetMasterFieldSetting(41, 0);
    pools.GetFieldDef(41, &def);
    EXPECT_FALSE(def.Flags & FieldBit::Switch);

    doc.PasswordFlags = 0x2000;
    for (int f : {14, 16, 191, 337, 377}) {
        pools.GetFieldDef(f, &def);
        EXPECT_FALSE(def.Flags & FieldBit::Editable) << f;
    }
    doc.PasswordGiven = true;
    pools.GetFieldDef(337, &def);
    EXPECT_TRUE(def.Flags & FieldBit::Editable);

    pools.SetFieldDecimals(41, 20);
    pools.GetFieldDef(41, &def);
    EXPECT_EQ(def.Decimals, 16);
}

TEST_F(TaskPoolTest, ResourceEntryFields) {
    CDocWithResources rdoc;
    auto* r = new CResourceStandIn;
    r->Code = L"Mason";
    r->UnitHour = 2.5;
    r->Pct = 80;
    rdoc.Resources.Add(r);
    CTaskPool pool;
    pool.pArray = &rdoc.TaskPools();

    CTaskPoolRes entry;
    EXPECT_EQ(entry.GetTypeCode(), 39);
    EXPECT_EQ(entry.PlanPcs, 1.0f);
    EXPECT_EQ(entry.PlanPct, 100.0f);
    EXPECT_EQ(entry.PlanUnitHour, 0.0f);
    entry.Pool = &pool;
    entry.PlanUnitHour = 7;
    entry.PlanPct = 50;

    // A code that names no resource keeps the entry's values.
    EXPECT_TRUE(entry.SetText(10, L"Carpenter"));
    EXPECT_EQ(entry.Code, L"Carpenter");
    EXPECT_EQ(entry.PlanUnitHour, 7.0f);
    EXPECT_EQ(entry.PlanPct, 50.0f);
    // A known code (any case) takes the resource's unit hours and percentage.
    entry.pArray = &rdoc.Resources;
    EXPECT_TRUE(entry.SetText(10, L"mason"));
    EXPECT_EQ(entry.PlanUnitHour, 2.5f);
    EXPECT_EQ(entry.PlanPct, 80.0f);

    EXPECT_TRUE(entry.SetText(25, L"2.26"));
    EXPECT_TRUE(entry.SetText(28, L"1.2345"));
    EXPECT_TRUE(entry.SetText(193, L"75.4"));
    EXPECT_EQ(entry.FieldText(10), L"mason");
    EXPECT_EQ(entry.FieldText(25), L"2.3");
    EXPECT_EQ(entry.FieldText(28), L"1.235");
    EXPECT_EQ(entry.FieldText(193), L"75");
}

TEST_F(TaskPoolTest, ResourceEntryRecordAcrossRevisions) {
    CTaskPoolRes entry;
    entry.Code = L"Crew";
    entry.PlanPcs = 3;
    entry.PlanPct = 60;
    entry.PlanUnitHour = 1.5f;

    Image now = SaveImage(406, [&](CVexoArchive& ar) { entry.Serialize(ar); });
    EXPECT_EQ(now.main, B().str(L"Crew").f32(3).v);
    EXPECT_EQ(now.Stream(0), B().f32(60).f32(1.5f).v);
    CTaskPoolRes back;
    LoadImage(now, [&](CVexoArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.Code, L"Crew");
    EXPECT_EQ(back.PlanPcs, 3.0f);
    EXPECT_EQ(back.PlanPct, 60.0f);
    EXPECT_EQ(back.PlanUnitHour, 1.5f);

    // Revision 166 has neither percentage nor unit hours.
    Image old = SaveImage(166, [&](CVexoArchive& ar) { entry.Serialize(ar); });
    EXPECT_EQ(old.main, B().str(L"Crew").f32(3).v);
    EXPECT_TRUE(old.Stream(0).empty());
    CTaskPoolRes back166;
    LoadImage(old, [&](CVexoArchive& ar) { back166.Serialize(ar); });
    EXPECT_EQ(back166.PlanPct, 100.0f);
    EXPECT_EQ(back166.PlanUnitHour, 0.0f);
}

TEST_F(TaskPoolTest, SubPoolTotalsAddUpWithUnitRule) {
    CTaskPool* parent = AddPool(L"P", L"m2");
    CTaskPool* same = AddPool(L"A", L"M2", parent);
    CTaskPool* other = AddPool(L"B", L"pcs", parent);
    ASSERT_EQ(same->Parent, parent);
    ASSERT_EQ(other->Parent, parent);

    same->Plan.Amount = 100;
    same->Plan.Dur = 0x7FFFFFF0;
    same->Plan.CostTask = 400;
    same->Plan.CostRes = 100;
    same->Plan.IncomeTask = 800;
    same->Plan.Hour = 50;
    same->Plan.CostType[2] = 30;
    same->Act.Amount = 40;
    same->Number[0].Value = 2;
    same->Number[59].Value = 5;
    same->EarlyStart = 2000;
    same->EarlyFinish = 5000;
    other->Plan.Amount = 7;
    other->Plan.Dur = 100;
    other->Plan.CostTask = 100;
    other->Plan.Hour = 50;
    other->Number[0].Value = 3;
    other->Plan.Start = 1000;  // no task start: the plan start stands for it
    other->Plan.Finish = 9000;

    parent->CommCost.Value = 60;
    parent->AddSubPoolTotals(same);
    parent->AddSubPoolTotals(other);

    EXPECT_EQ(parent->Plan.Amount, 100.0);  // pieces are not square metres
    EXPECT_EQ(parent->Act.Amount, 40.0);
    EXPECT_EQ(parent->Plan.Dur, 0x7FFFFFFF);
    EXPECT_EQ(parent->Plan.CostTask, 500.0);
    EXPECT_EQ(parent->Plan.CostAll, 600.0);
    EXPECT_EQ(parent->Plan.IncomeAll, 800.0);
    EXPECT_EQ(parent->Plan.Profit, 200.0);
    EXPECT_EQ(parent->Plan.Hour, 100.0);
    EXPECT_EQ(parent->Plan.HourCost, 6.0);
    EXPECT_EQ(parent->Plan.UnitCost, 6.0);
    EXPECT_EQ(parent->Plan.UnitHour, 1.0);
    EXPECT_EQ(parent->Plan.CostType[2], 30.0);
    EXPECT_EQ(parent->CommCostPct.Value, 10.0);
    EXPECT_EQ(parent->Number[0].Value, 5.0);
    EXPECT_EQ(parent->Number[59].Value, 5.0);
    EXPECT_EQ(parent->EarlyStart, 1000);
    EXPECT_EQ(parent->EarlyFinish, 9000);
    EXPECT_EQ(parent->GetStart(), 1000);

    parent->ResetTotals();
    EXPECT_EQ(parent->Plan.Amount, 0.0);
    EXPECT_EQ(parent->Plan.CostAll, 0.0);
    EXPECT_EQ(parent->Number[0].Value, 0.0);
    EXPECT_EQ(parent->EarlyStart, 0);
    EXPECT_EQ(parent->CommCost.Value, 0.0);
}

TEST_F(TaskPoolTest, ActualRatioByKindAndField) {
    CTaskPool p;
    p.Plan.Amount = 200;
    p.Act.Amount = 50;
    p.Plan.Hour = 10;
    p.Act.Hour = 5;
    p.Plan.CostAll = 1000;
    p.Act.CostAll = 100;
    p.Plan.IncomeAll = 400;
    p.Act.IncomeAll = 300;
    p.Plan.Dur = 8000;
    p.Act.Dur = 2000;
    struct {
        int field, kind;
        double expected;
    } cases[] = {
        {0, 2, 0.25},  {0, 3, 0.5},   {0, 4, 0.1},  {0, 5, 0.75}, {0, 1, 0.25}, {0, 9, 0.25},
        {41, 0, 0.25}, {328, 0, 0.25}, {46, 0, 0.1}, {188, 0, 0.1}, {59, 0, 0.75}, {316, 0, 0.75},
        {75, 0, 0.5},  {327, 0, 0.5},  {44, 0, 0.25}, {221, 0, 0.25},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(p.GetActualRatio(c.field, c.kind), c.expected) << c.field << "/" << c.kind;
    p.Plan.Amount = 0;
    EXPECT_EQ(p.GetActualRatio(41, 0), 0.0);
}

namespace {

// Totals over real tasks of the project, with pools in an outline:
// Walls (m2) with the sub-pools Inner (M2) and Blocks (pcs), and Floors (m2).
class TaskPoolTotalsTest : public TaskPoolTest {
protected:
    void SetUp() override {
        TaskPoolTest::SetUp();
        floors = AddPool(L"F", L"m2");
        walls = AddPool(L"W", L"m2");
        inner = AddPool(L"W1", L"M2", walls);
        blocks = AddPool(L"W2", L"pcs", walls);
        ASSERT_EQ(floors->Parent, nullptr);
        ASSERT_EQ(walls->Parent, nullptr);
        walls->Name = L"Walls";
        floors->Name = L"Floors";
    }
    CTask* AddTask(CTaskPool* pool, const std::wstring& unit, double amount, double cost, TimeValue start,
                   TimeValue finish) {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
        t->Name = L"Task";
        t->ExtraForWrite().Unit = unit;
        t->Plan.Amount = amount;
        t->EditAct().Amount = amount / 2;
        t->Plan.CostTask = cost;
        t->Plan.CostRes = cost / 4;
        t->Plan.IncomeTask = cost * 2;
        t->Plan.Dur = 8 * 3600;
        t->Plan.Start = start;
        t->Plan.Finish = finish;
        t->CommCost.Value = cost / 10;
        t->ExtraForWrite().Number[0].Value = 1;
        t->ExtraForWrite().Number2[29].Value = 2;
        t->TaskPool = pool;
        return t;
    }
    CRes* Assign(CTask* task, double planHours, int hourMode) {
        auto* r = static_cast<CRes*>(project->Assignments.NewElement());
        project->Assignments.Add(r);
        task->AttachAssignment(r);
        r->Plan.Hour = planHours;
        r->Act.Hour = planHours / 2;
        r->CalcHours = hourMode;
        return r;
    }
    // The collection's recalculation: every pool reset, every task added to
    // its pool and listed with the pool's ancestors, sub-pools rebuilt
    // before their parents.
    void FreshBuild() {
        std::vector<CTaskPool*> order;
        doc.TaskPools().ForEachInOutline([&](CBaseHier* h) { order.push_back(static_cast<CTaskPool*>(h)); });
        for (CTaskPool* p : order) p->ResetTotals();
        for (CBaseData* d : project->Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (!t->TaskPool) continue;
            t->TaskPool->AddTask(t);
            t->TaskPool->AddMember(t);
        }
        for (auto it = order.rbegin(); it != order.rend(); ++it) (*it)->RecalcTotals();
    }
    // The totals of every pool, as one comparable list of numbers.
    std::vector<double> Totals() {
        std::vector<double> v;
        doc.TaskPools().ForEachInOutline([&](CBaseHier* h) {
            auto* p = static_cast<CTaskPool*>(h);
            for (const BASECALC* b : {&p->Plan, &p->Act, &p->Rem, &p->Tgt}) {
                for (double x : {b->Amount, b->CostAll, b->CostTask, b->CostRes, b->IncomeAll, b->Profit, b->Hour,
                                 b->UnitCost, b->HourCost, b->UnitHour, b->DayCapac, b->HourCapac,
                                 static_cast<double>(b->Dur), static_cast<double>(b->Start)})
                    v.push_back(x);
            }
            for (const CNumber& n : p->Number) v.push_back(n.Value);
            for (double x : {p->CommCost.Value, p->CommCostPct.Value, p->CalcUnitCost.Value, p->CalcHourCost.Value,
                             p->CalcUnitIncome.Value, p->CalcHourIncome.Value, static_cast<double>(p->EarlyStart),
                             static_cast<double>(p->EarlyFinish), static_cast<double>(p->ActMoment),
                             static_cast<double>(p->Tasks.GetSize())})
                v.push_back(x);
        });
        return v;
    }
    CTaskPool *walls = nullptr, *inner = nullptr, *blocks = nullptr, *floors = nullptr;
};

}  // namespace

TEST_F(TaskPoolTotalsTest, TasksAndSubPoolsAddUpWithTheUnitRule) {
    CTask* a = AddTask(inner, L"m2", 100, 400, 5000, 9000);
    CTask* b = AddTask(blocks, L"pcs", 7, 100, 3000, 6000);
    CTask* c = AddTask(walls, L"m3", 50, 200, 4000, 12000);  // not the pool's unit
    Assign(a, 30, HourMode::SumHoursToTask);
    Assign(a, 99, HourMode::DoNotSumToTask);
    Assign(c, 10, HourMode::SumHoursToTask);
    FreshBuild();

    EXPECT_EQ(inner->Plan.Amount, 100.0);  // m2 and M2 are one unit
    EXPECT_EQ(inner->Plan.Hour, 30.0);
    EXPECT_EQ(inner->Act.Hour, 15.0);
    EXPECT_EQ(inner->Plan.CostAll, 500.0);
    EXPECT_EQ(inner->CalcUnitCost.Value, 5.0);
    EXPECT_EQ(blocks->Plan.Amount, 7.0);
    // Walls: its own m3 task adds no amount; the pieces of Blocks neither.
    EXPECT_EQ(walls->Plan.Amount, 100.0);
    EXPECT_EQ(walls->Act.Amount, 50.0);
    EXPECT_EQ(walls->Plan.CostTask, 700.0);
    EXPECT_EQ(walls->Plan.CostRes, 175.0);
    EXPECT_EQ(walls->Plan.CostAll, 875.0);
    EXPECT_EQ(walls->Plan.IncomeAll, 1400.0);
    EXPECT_EQ(walls->Plan.Profit, 525.0);
    EXPECT_EQ(walls->Plan.Hour, 40.0);
    EXPECT_EQ(walls->Plan.Dur, 3 * 8 * 3600);
    // Commission cost is the pool's own tasks'; its share is of all costs.
    EXPECT_EQ(walls->CommCost.Value, 20.0);
    EXPECT_DOUBLE_EQ(walls->CommCostPct.Value, 20.0 * 100 / 875.0);
    EXPECT_EQ(walls->Number[0].Value, 3.0);
    EXPECT_EQ(walls->Number[59].Value, 6.0);
    EXPECT_EQ(walls->EarlyStart, 3000);
    EXPECT_EQ(walls->EarlyFinish, 12000);
    // The parent lists the tasks of its sub-pools; only the sub-pools' sums
    // carry their values.
    EXPECT_EQ(walls->Tasks.GetSize(), 3);
    EXPECT_EQ(inner->Tasks.GetSize(), 1);
    EXPECT_TRUE(walls->ContainsTask(a));
    EXPECT_TRUE(walls->HasTask(b));
    EXPECT_FALSE(inner->ContainsTask(b));
    EXPECT_FALSE(floors->HasTask(nullptr));
    // A pool without amount has no unit rate.
    EXPECT_EQ(blocks->CalcUnitCost.Value, 125.0 / 7.0);
    EXPECT_EQ(floors->CalcUnitCost.Value, 0.0);
}

TEST_F(TaskPoolTotalsTest, RecalculatingOrMovingATaskNeverCountsTwice) {
    CTask* a = AddTask(inner, L"m2", 100, 400, 5000, 9000);
    AddTask(blocks, L"pcs", 7, 100, 3000, 6000);
    AddTask(walls, L"m3", 50, 200, 4000, 12000);
    CTask* d = AddTask(floors, L"m2", 30, 60, 1000, 2000);
    a->EditAct().Start = 5000;
    a->EditAct().Finish = 8000;
    d->ActMoment = 1500;
    FreshBuild();
    const std::vector<double> fresh = Totals();

    // Rebuilding a pool again changes nothing.
    inner->RecalcTotals();
    walls->RecalcTotals();
    EXPECT_EQ(Totals(), fresh);

    // A task moves to Floors and back: the totals are those of a fresh build
    // each time.
    CTaskPool::MoveTask(a, floors);
    EXPECT_EQ(a->TaskPool, floors);
    EXPECT_EQ(floors->Plan.Amount, 130.0);
    EXPECT_EQ(walls->Plan.Amount, 0.0);
    EXPECT_EQ(walls->Tasks.GetSize(), 2);
    const std::vector<double> moved = Totals();
    FreshBuild();
    EXPECT_EQ(Totals(), moved);

    floors->AddTask(d);  // already there: only its values
    FreshBuild();
    inner->AddTask(a);   // points elsewhere: moved back
    EXPECT_EQ(a->TaskPool, inner);
    EXPECT_EQ(Totals(), fresh);
    CTaskPool::MoveTask(a, inner);  // no change
    EXPECT_EQ(Totals(), fresh);

    // A task without a name takes its new pool's.
    a->Name.clear();
    CTaskPool::MoveTask(a, walls);
    EXPECT_EQ(a->Name, L"Walls");
    CTaskPool::MoveTask(a, nullptr);
    EXPECT_EQ(a->TaskPool, nullptr);
    EXPECT_EQ(walls->Tasks.IndexOf(a), -1);
    EXPECT_EQ(inner->Tasks.IndexOf(a), -1);
}

TEST_F(TaskPoolTotalsTest, SummaryRollUpDurationCapAndProgressMoment) {
    CTask* parent = AddTask(floors, L"m2", 1000, 0, 1000, 2000);
    CTask* child = static_cast<CTask*>(project->Tasks.NewElement());
    child->Parent = parent;
    project->Tasks.InsertTask(child, nullptr, nullptr, false, false);
    ASSERT_TRUE(parent->HasChildren());
    child->ExtraForWrite().Unit = L"m2";
    child->Plan.Amount = 10;
    child->EditAct().Amount = 4;
    child->TaskPool = floors;
    project->Tasks.SetMasterFieldSetting(53, 1);  // PlanAmount rolls up
    parent->Plan.Dur = 0x7FFFFFF0;
    child->Plan.Dur = 0x7FFFFFF0;
    FreshBuild();
    EXPECT_EQ(floors->Plan.Amount, 10.0);   // the summary's plan amount is its child's
    EXPECT_EQ(floors->Act.Amount, 504.0);   // no roll-up on ActAmount: both count
    EXPECT_EQ(floors->Plan.Dur, 0x7FFFFFFF);

    // Without an actual start the actual duration is 0; with one it runs to
    // the latest actual finish or moment.
    child->ActMoment = TIME::MakeTime(2024, 3, 6, 12);
    FreshBuild();
    EXPECT_EQ(floors->ActMoment, TIME::MakeTime(2024, 3, 6, 12));
    EXPECT_EQ(floors->Act.Dur, 0);
    child->EditAct().Start = TIME::MakeTime(2024, 3, 4, 8);
    parent->EditAct().Finish = TIME::MakeTime(2024, 3, 5, 8);
    FreshBuild();
    EXPECT_EQ(floors->ActMoment, TIME::MakeTime(2024, 3, 6, 12));
    EXPECT_EQ(floors->Act.Dur, 8 * 3600);  // one working day of the standard calendar
    EXPECT_EQ(child->ActMoment, TIME::MakeTime(2024, 3, 6, 12));  // the task is not written
    EXPECT_EQ(parent->ActMoment, 0);
}

namespace {

// A task whose value of a field over a span is its stored value times the
// covered share of [Start, Finish]; ratio field 300 answers fixed terms.
class CValuedTask : public CTask {
public:
    double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject*, int, int) override {
        auto it = Values.find(field);
        const double v = it == Values.end() ? 0.0 : it->second;
        const TimeValue a = std::max(from, Plan.Start), b = std::min(to, Plan.Finish);
        out = b > a ? v * static_cast<double>(b - a) / static_cast<double>(Plan.Finish - Plan.Start) : 0.0;
        return out;
    }
    bool GetRatioTerms(int, double& numerator, double& denominator, TimeValue, TimeValue) override {
        numerator = Numerator;
        denominator = Denominator;
        return true;
    }
    std::map<int, double> Values;
    double Numerator = 0, Denominator = 0;
};

// An assignment whose value over a span is a fixed value per field.
class CValuedRes : public CRes {
public:
    double GetValueInPeriod(int field, double& out, TimeValue, TimeValue, CObject*, int, int) override {
        auto it = Values.find(field);
        return out = it == Values.end() ? 0.0 : it->second;
    }
    std::map<int, double> Values;
};

class CProgressView : public CViewPartQuery {
public:
    bool HasDisplaySettings() override { return true; }
    bool ShowStarted() override { return false; }
};

}  // namespace

TEST_F(TaskPoolTotalsTest, PeriodValuesOfThePoolsTasks) {
    CValuedTask a, b, other;
    for (CValuedTask* t : {&a, &b, &other}) {
        t->pArray = &project->Tasks;
        t->Plan.Start = 0;
        t->Plan.Finish = 100;
    }
    a.TaskPool = b.TaskPool = walls;
    other.TaskPool = inner;
    a.ExtraForWrite().Unit = b.ExtraForWrite().Unit = L"M2";
    other.ExtraForWrite().Unit = L"m2";
    a.Values = {{53, 10}, {58, 100}, {72, 300}, {240, 4}};
    b.Values = {{53, 20}, {58, 50}, {72, 70}, {240, 6}};
    other.Values = {{53, 1000}, {58, 1}, {240, 1}};
    for (CTask* t : {static_cast<CTask*>(&a), static_cast<CTask*>(&b), static_cast<CTask*>(&other)})
        walls->Tasks.Append(t);
    b.EditAct().Start = 10;  // started, not finished

    double v = 0;
    // Amounts only of tasks of this very pool in its unit, over half the span.
    EXPECT_DOUBLE_EQ(walls->CalcPeriodValue(41, v, 0, 50), 15.0);
    EXPECT_DOUBLE_EQ(v, 15.0);
    // Other fields over every member: Number4 of the pool is task field 240.
    EXPECT_DOUBLE_EQ(walls->CalcPeriodValue(224, v, 50, 100), 5.5);
    // Cost and income: the tasks' own parts; profit is the difference.
    EXPECT_DOUBLE_EQ(walls->CalcPeriodValue(45, v, 0, 100), 151.0);
    EXPECT_DOUBLE_EQ(walls->CalcPeriodValue(59, v, 0, 100), 370.0);
    CBaseDataList contributors;
    CBaseDataPtrArray visited;
    EXPECT_DOUBLE_EQ(walls->CalcPeriodValue(72, v, 0, 100, &contributors, nullptr, nullptr, &visited), 219.0);
    EXPECT_EQ(visited.GetSize(), 3);
    EXPECT_GE(contributors.GetSize(), 3);
    // Visited tasks are not counted again.
    EXPECT_DOUBLE_EQ(walls->CalcPeriodValue(224, v, 0, 100, nullptr, nullptr, nullptr, &visited), 0.0);
    // A view hiding started tasks leaves b out.
    CProgressView view;
    EXPECT_DOUBLE_EQ(walls->CalcPeriodValue(224, v, 0, 100, nullptr, &view), 5.0);

    // Hours come from the assignments that sum their hours into the task;
    // costs add the assignments' part to the task's own.
    auto* summed = new CValuedRes;
    auto* kept = new CValuedRes;
    project->Assignments.Add(summed);
    project->Assignments.Add(kept);
    summed->Values = {{24, 8}, {37, 3}, {29, 40}};
    kept->Values = {{24, 100}, {29, 5}};
    kept->CalcHours = HourMode::DoNotSumToTask;
    a.AttachAssignment(summed);
    a.AttachAssignment(kept);
    ASSERT_EQ(a.FirstRes, summed);
    EXPECT_DOUBLE_EQ(walls->CalcPeriodValue(75, v, 0, 100), 8.0);
    EXPECT_DOUBLE_EQ(walls->CalcPeriodValue(113, v, 0, 100), 3.0);
    EXPECT_DOUBLE_EQ(walls->CalcPeriodValue(45, v, 0, 100), 196.0);
    a.DetachAssignment(kept);
    a.DetachAssignment(summed);

    // A ratio field sums numerators and denominators before dividing.
    *project->Tasks.GetFieldBits(300) |= 0x4000000;
    a.Numerator = 1, a.Denominator = 2;
    b.Numerator = 3, b.Denominator = 4;
    other.Numerator = 0, other.Denominator = 0;
    EXPECT_DOUBLE_EQ(walls->CalcPeriodValue(300, v, 0, 100), 4.0 / 6.0);
    walls->Tasks.Clear();
}

TEST_F(TaskPoolTotalsTest, SumByListAndFieldMap) {
    CTask* a = AddTask(inner, L"m2", 10, 0, 1, 2);
    CTask* b = AddTask(inner, L"m2", 20, 0, 1, 2);
    FreshBuild();
    a->ExtraForWrite().Number[3].Value = 4;
    b->ExtraForWrite().Number[3].Value = 6;
    EXPECT_EQ(CTask::MapTaskPoolField(224), 240);
    struct {
        int pool, task;
    } map[] = {{41, 53}, {337, 53}, {44, 56}, {336, 56}, {45, 57}, {62, 75}, {75, 88}, {380, 89}, {79, 92},
               {100, 114}, {117, 131}, {138, 153}, {155, 170}, {176, 192}, {341, 431}, {335, 361}, {373, 476},
               {23, 23}, {14, 14}, {77, 77}};
    for (const auto& m : map) EXPECT_EQ(CTask::MapTaskPoolField(m.pool), m.task) << m.pool;
    // Task field 1 is the id.
    const std::wstring ids = Format(L"%d;;%d", a->Id, 999);
    EXPECT_EQ(walls->SumFieldByList(0, 2001, 1, ids), static_cast<double>(a->Id));
    EXPECT_EQ(walls->SumFieldByList(0, 2001, 1, L""), 0.0);
}
