#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "TaskFixture.h"
#include "model/schedule/pools/Effort.h"
#include "model/records/FieldDef.h"
#include "model/core/Globals.h"
#include "platform/Exceptions.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr int64_t kDay = 28800;

class EffortFieldsTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        efforts().InitFieldDefs();
    }
    CEffortArray& efforts() { return project->Efforts; }
    CEffort* AddEffort(CTask* task = nullptr) {
        CEffort* e = efforts().CreateElement();
        efforts().AddEffort(e);
        if (task) {
            e->Task = task;
            e->TaskId = task->Id;
            task->Efforts.push_back(e);
        }
        return e;
    }
    static void Set(CBaseData& d, int field, const std::wstring& text) {
        std::wstring t = text;
        d.SetFieldText(field, t);
    }
};

TEST_F(EffortFieldsTest, CatalogueRows) {
    struct Row {
        int field;
        const wchar_t* name;
        int caption;
        int kind;
        int width;
        CFieldDefBits flags;
        const wchar_t* xml;
        const wchar_t* column;
    };
    const Row rows[] = {
        {9, L"EffortCode", 66, 0, 255, 0x10000412, L"", L"Code"},
        {10, L"EffortName", 57645, 0, 255, 0x10002112, L"Name", L"Name"},
        {11, L"Amount", 180, 4, 255, 0x10000206, L"", L"Value"},
        {12, L"Unit", 435, 4, 16, 0x10000012, L"", L"Unit"},
        {13, L"Hours", 221, 4, 255, 0x10000206, L"", L""},
        {14, L"WorkUnitHour", 34031, 4, 255, 0x14000206, L"", L""},
        {15, L"DayCapac", 181, 4, 255, 0x14000207, L"", L""},
        {16, L"HourCapac", 182, 4, 255, 0x14000207, L"", L""},
        {17, L"Cost", 569, 8, 255, 0x10000226, L"", L""},
        {18, L"HourCost", 220, 8, 255, 0x2, L"", L""},
        {19, L"UnitCost", 219, 8, 255, 0x10000226, L"", L"UnitCost"},
        {20, L"EarlyStart", 178, 3, 8, 0x1020020b, L"", L""},
        {21, L"EarlyFinish", 179, 3, 8, 0x1040020b, L"", L""},
        {22, L"LateStart", 155, 3, 8, 0x2, L"", L""},
        {23, L"LateFinish", 156, 3, 8, 0x2, L"", L""},
        {24, L"Place", 71, 0, 255, 0x50000412, L"", L"LocationID"},
        {25, L"EffortMemo", 436, 0, 255, 0x10000013, L"", L""},
        {26, L"PlanDur", 183, 4, 255, 0x10001207, L"Duration", L""},
        {27, L"TaskID", 106, 0, 255, 0x10000012, L"", L""},
        {28, L"ProjID", 869, 0, 32, 0x2, L"", L""},
        {29, L"EffortPool", 838, 0, 255, 0x2, L"", L""},
        {30, L"Lead", 492, 4, 255, 0x10001207, L"Lead", L""},
        {31, L"ResPcs", 34023, 4, 255, 0x2, L"", L""},
        {32, L"UnitHour", 34125, 4, 255, 0x2, L"", L""},
        {33, L"SumAmounts", 34032, 4, 255, 0x14000a02, L"", L""},
        {34, L"CompClass", 34029, 0, 255, 0x10000012, L"", L""},
        {35, L"CompCode", 34027, 0, 255, 0x10000412, L"", L""},
        {36, L"CompName", 34028, 0, 255, 0x10002112, L"CompName", L""},
        {37, L"Class", 34030, 0, 255, 0x10000012, L"", L""},
        {38, L"Splits", 882, 4, 255, 0x2, L"Splits", L""},
        {39, L"Bar", 437, 2, 200, 0x10040503, L"", L""},
        {40, L"Font", 38, 2, 102, 0x10020503, L"", L""},
        {41, L"Line", 438, 2, 31, 0x2, L"", L""},
        {42, L"Symbol", 491, 2, 31, 0x2, L"", L""},
        {43, L"BarType", 439, 2, 16, 0x2, L"", L""},
        {44, L"PlaceType", 502, 2, 16, 0x2, L"", L""},
        {45, L"BarText", 564, 2, 16, 0x2, L"", L""},
        {46, L"PlaceText", 563, 2, 16, 0x2, L"", L""},
        {47, L"EffortSpace", 34075, 0, 255, 0x10000012, L"", L""},
        {48, L"EffortSubTarget", 34167, 0, 255, 0x10000012, L"", L""},
        {49, L"EffortSpaceGroup", 34166, 0, 255, 0x10000012, L"", L""},
        {50, L"ID1", -1, 0, 255, 0x10000012, L"", L"ID"},
        {51, L"ID2", -1, 0, 255, 0x10000012, L"", L""},
        {52, L"EffortGroup", 34665, 0, 255, 0x10000012, L"", L""},
    };
    CFieldDef def;
    for (const Row& r : rows) {
        efforts().GetFieldDef(r.field, &def);
        EXPECT_EQ(def.CodeName, r.name) << r.field;
        EXPECT_EQ(def.CaptionId, r.caption) << r.field;
        EXPECT_EQ(def.Group, r.kind) << r.field;
        EXPECT_EQ(def.TextLength, r.width) << r.field;
        EXPECT_EQ(def.Flags, r.flags) << r.field;
        EXPECT_EQ(def.ProjectXmlName, r.xml) << r.field;
        EXPECT_EQ(def.ModelExchangeName, r.column) << r.field;
    }
    efforts().GetFieldDef(50, &def);
    EXPECT_EQ(def.GetCaption(), L"ID 1");
    // The base fields 2 to 4 and 6 to 8 are not offered; 0, 1 and 5 are.
    for (int f = 0; f < 9; ++f) {
        efforts().GetFieldDef(f, &def);
        const bool offered = f == 0 || f == 1 || f == 5;
        EXPECT_EQ((def.Flags & FieldBit::Shown) != 0, offered) << f;
    }
    efforts().SetFieldDecimals(11, 4);
    efforts().GetFieldDef(11, &def);
    EXPECT_EQ(def.Decimals, 4);
    std::vector<DefaultColumn> cols;
    efforts().GetDefaultColumns(cols, false);
    std::vector<int> fields;
    for (const DefaultColumn& c : cols) fields.push_back(c.field);
    EXPECT_EQ(fields, (std::vector<int>{0, 1, 9, 10, 30, 26, 11, 12, 13, 20, 21}));
}

TEST_F(EffortFieldsTest, OptionListsOfPlacesAndTasks) {
    CPlace* a = AddPlace(5, L"A");
    a->Name = L"Block A";
    AddPlace(6, L"B");
    CTask* t = AddTask(L"Walls");
    AddTask(L"Roof");
    EXPECT_EQ(efforts().GetValueCount(CEffort::FieldPlace), 2);
    EXPECT_EQ(efforts().GetValueCount(CEffort::FieldTask), 2);
    EXPECT_EQ(efforts().GetValueCount(BaseField::DurUnit), 8);
    EXPECT_EQ(efforts().GetValueCount(11), 0);
    std::wstring text, expected;
    ASSERT_TRUE(efforts().GetValueText(CEffort::FieldTask, 0, text));
    t->GetLabel(expected, 3);
    EXPECT_EQ(text, expected);
    ASSERT_TRUE(efforts().GetValueText(CEffort::FieldPlace, 0, text));
    a->GetLabel(expected, 3);
    EXPECT_EQ(text, expected);
    EXPECT_THROW(efforts().GetValueText(CEffort::FieldTask, 2, text), CInvalidArgException);
    EXPECT_THROW(efforts().GetValueText(CEffort::FieldPlace, -1, text), CInvalidArgException);
}

TEST_F(EffortFieldsTest, AmountHoursAndCostsFollowEachOther) {
    struct Case {
        const char* what;
        double amount, hours, unitCost, hourCost, cost;
        int field;
        const wchar_t* typed;
        double wantAmount, wantHours, wantUnitCost, wantHourCost, wantCost;
    };
    const Case cases[] = {
        {"amount with unit cost", 0, 0, 20, 0, 0, 11, L"100", 100, 0, 20, 0, 2000},
        {"amount with hours", 0, 50, 20, 0, 0, 11, L"100", 100, 50, 20, 40, 2000},
        {"cost without amount", 0, 20, 0, 0, 0, 17, L"1000", 0, 20, 0, 50, 1000},
        {"cost with amount", 10, 0, 0, 0, 0, 17, L"1000", 10, 0, 100, 0, 1000},
        {"hours with hour cost", 8, 0, 0, 30, 0, 13, L"10", 8, 10, 37.5, 30, 300},
        {"hour cost", 0, 4, 0, 0, 0, 18, L"25", 0, 4, 0, 25, 100},
        {"unit cost", 3, 0, 0, 0, 0, 19, L"7", 3, 0, 7, 0, 21},
    };
    for (const Case& c : cases) {
        CEffort* e = AddEffort();
        e->Amount.Value = c.amount;
        e->Hours.Value = c.hours;
        e->UnitCost.Value = c.unitCost;
        e->HourCost.Value = c.hourCost;
        e->Cost.Value = c.cost;
        Set(*e, c.field, c.typed);
        EXPECT_DOUBLE_EQ(e->Amount.Value, c.wantAmount) << c.what;
        EXPECT_DOUBLE_EQ(e->Hours.Value, c.wantHours) << c.what;
        EXPECT_DOUBLE_EQ(e->UnitCost.Value, c.wantUnitCost) << c.what;
        EXPECT_DOUBLE_EQ(e->HourCost.Value, c.wantHourCost) << c.what;
        EXPECT_DOUBLE_EQ(e->Cost.Value, c.wantCost) << c.what;
    }
}

TEST_F(EffortFieldsTest, CapacitiesLayTheEffortOut) {
    CTask* t = AddTask(L"Walls");
    t->Plan.Start = At(2024, 3, 4, 8);
    t->Plan.Finish = At(2024, 3, 15, 16);
    CEffort* e = AddEffort(t);
    e->AttachToTask(t);
    e->Amount.Value = 50;
    Set(*e, 15, L"10");
    EXPECT_EQ(e->PlanDur.Seconds, 5 * kDay);
    // The shown capacity is computed again from the amount and the duration.
    EXPECT_DOUBLE_EQ(e->DayCapac.Value, 10);
    EXPECT_DOUBLE_EQ(e->HourCapac.Value, 50.0 / 40.0);
    Set(*e, 16, L"2.5");
    EXPECT_EQ(e->PlanDur.Seconds, 20 * 3600);
    EXPECT_DOUBLE_EQ(e->DayCapac.Value, 20);
    // A capacity of 0 changes nothing.
    Set(*e, 15, L"0");
    EXPECT_EQ(e->PlanDur.Seconds, 20 * 3600);
    EXPECT_DOUBLE_EQ(e->DayCapac.Value, 20);
    // A summary task's efforts follow its span: their durations and
    // capacities are locked.
    EXPECT_TRUE(e->IsFieldEditable(15));
    AddTask(L"Part", t);
    for (int f : {15, 16, 26, 30}) EXPECT_FALSE(e->IsFieldEditable(f)) << f;
    EXPECT_TRUE(e->IsFieldEditable(25));
    e->Flags |= CBaseData::FlagLocked;
    EXPECT_FALSE(e->IsFieldEditable(25));
}

TEST_F(EffortFieldsTest, TextsOfTheFields) {
    CPlace* place = AddPlace(7, L"A1");
    place->Name = L"Block A";
    CTask* t = AddTask(L"Walls");
    t->SetPlace(place, false);
    CEffort* e = AddEffort(t);
    e->DurationUnit = DurationUnit::Day;
    e->EffortCode = L"M1";
    e->Amount.Value = 12.5;
    e->PlanDur = CPeriod(int64_t{2 * kDay});
    e->EarlyStart = At(2024, 3, 4);
    e->EarlyFinish = At(2024, 3, 6);
    e->SumAmounts = 1;
    efforts().SetFieldDecimals(11, 2);
    efforts().SetFieldDecimals(26, 2);
    struct Case {
        int field;
        std::wstring text;
    };
    std::wstring placeLabel, taskLabel;
    place->GetLabel(placeLabel, 11);
    t->GetLabel(taskLabel, 3);
    const Case cases[] = {
        {9, L"M1"},        {11, L"12.50"},  {20, L"04.03.24"},        {21, L"06.03.24"},
        {22, L""},         {24, placeLabel}, {27, taskLabel},
        {33, BoolToText(true)}, {41, L"1,0,4278190080"},
    };
    for (const Case& c : cases) EXPECT_EQ(e->FieldText(c.field), c.text) << c.field;
    // A duration in the effort's unit (the unit's name may follow).
    EXPECT_EQ(e->FieldText(26).rfind(L"2.00", 0), 0u) << e->FieldText(26);
    {
        ValueGuard<bool> ids(IdExchangeMode, true);
        EXPECT_EQ(e->FieldText(24), L"7");
        EXPECT_EQ(e->FieldText(27), std::to_wstring(t->Id));
    }
    EXPECT_DOUBLE_EQ(e->GetFieldValue(26), 2.0);
    EXPECT_EQ(e->GetDateValue(21), At(2024, 3, 6));
}

// The style fields by the effort's own numbers are its fill, bar, font,
// line and symbol; field 19 is the unit cost, no style, while style kind 19
// still reads the line.
TEST_F(EffortFieldsTest, TheStyleFieldsAreTheEffortsOwnNumbers) {
    CEffort* e = AddEffort(AddTask(L"Walls"));
    const std::pair<int, const CDrawing*> styles[] = {
        {8, &e->Fill()}, {39, &e->Bar}, {40, &e->Font}, {41, &e->Line}, {42, &e->Symbol}};
    for (const auto& [field, style] : styles) EXPECT_EQ(e->GetFieldStyle(field), style) << field;
    EXPECT_EQ(e->GetFieldStyle(19), nullptr) << "the unit cost";
    CLine wide;
    wide.Width = 6;
    EXPECT_FALSE(e->SetFieldStyle(19, wide));
    EXPECT_NE(e->Line.Width, 6.0f);
    e->Line.Width = 3;
    CLine read;
    e->GetStyleOf(19, read);
    EXPECT_FLOAT_EQ(read.Width, 3.0f);
}

TEST_F(EffortFieldsTest, BarAndPlaceTypesFromTheirCaptions) {
    CEffort* e = AddEffort();
    e->BarType = 0;
    Set(*e, 43, LoadResString(481));
    EXPECT_EQ(e->BarType, 2);
    Set(*e, 44, ToUpper(LoadResString(559)));
    EXPECT_EQ(e->PlaceType, 4);
    Set(*e, 43, L"no such type");
    EXPECT_EQ(e->BarType, 2);
    TextFormScope numeric(&TextForm::Numeric, true);
    Set(*e, 43, L"3");
    EXPECT_EQ(e->BarType, 3);
}

TEST_F(EffortFieldsTest, TheTaskAndThePlaceAreFoundFromTheirTexts) {
    CPlace* a = AddPlace(5, L"A");
    CPlace* b = AddPlace(6, L"B");
    std::wstring key = L"U-A";
    a->SetFieldText(9, key);
    CTask* t = AddTask(L"Walls");
    t->SetPlace(a, false);
    CEffort* e = AddEffort();
    {
        ValueGuard<bool> ids(IdExchangeMode, true);
        Set(*e, CEffort::FieldTask, std::to_wstring(t->Id));
    }
    EXPECT_EQ(e->Task, t);
    EXPECT_EQ(e->GetPlace(), a);
    std::wstring text = L"6";
    e->SetFieldTextPlain(CEffort::FieldPlace, text);
    EXPECT_EQ(e->Place, b);
    {
        ValueGuard<bool> quantities(QuantityImportMode, true);
        text = L"u-a";
        e->SetFieldTextPlain(CEffort::FieldPlace, text);
        EXPECT_EQ(e->Place, a);
    }
    text = L"99";
    e->SetFieldTextPlain(CEffort::FieldPlace, text);
    EXPECT_EQ(e->Place, nullptr);
    EXPECT_EQ(e->GetPlace(), a);
    {
        ValueGuard<bool> ids(IdExchangeMode, true);
        Set(*e, CEffort::FieldTask, L"12345");
    }
    EXPECT_EQ(e->Task, nullptr);
}

TEST_F(EffortFieldsTest, RelationsAndLabels) {
    CPlace* place = AddPlace(5, L"A");
    CTask* t = AddTask(L"Walls");
    t->SetPlace(place, false);
    CTask* other = AddTask(L"Roof");
    CEffort* e = AddEffort(t);
    e->EffortCode = L"M1";
    e->EffortName = L"Masonry";
    CRes* r = AddAssignment(t);
    CRes* elsewhere = AddAssignment(other);
    EXPECT_TRUE(e->IsRelatedTo(DataType::Task, t, 0, 0));
    EXPECT_FALSE(e->IsRelatedTo(DataType::Task, other, 0, 0));
    EXPECT_TRUE(e->IsRelatedTo(DataType::Assignment, r, 0, 0));
    EXPECT_FALSE(e->IsRelatedTo(DataType::Assignment, elsewhere, 0, 0));
    EXPECT_TRUE(e->IsRelatedTo(DataType::Place, place, 0, 0));
    EXPECT_TRUE(e->IsRelatedTo(DataType::Project, project, 0, 0));
    EXPECT_TRUE(e->IsRelatedTo(DataType::Link, e, 0, 0));
    EXPECT_FALSE(e->IsRelatedTo(DataType::Task, nullptr, 0, 0));
    EXPECT_FALSE(e->ApplyRelation(DataType::Task, other, 0, 0));
    EXPECT_EQ(e->Task, other);

    std::wstring text;
    e->GetLabel(text, 12);
    EXPECT_EQ(text, L"M1  Masonry");
    e->GetLabel(text, 11);
    EXPECT_EQ(text, L"M1  Masonry  " + e->FieldText(26));
    e->GetLabel(text, 7);
    EXPECT_TRUE(text.empty());
}

TEST_F(EffortFieldsTest, AStoredEffortKeepsItsOwnPlaceAndItsProperties) {
    CPlace* a = AddPlace(5, L"A");
    CPlace* b = AddPlace(6, L"B");
    CTask* t = AddTask(L"Walls");
    t->SetPlace(a, false);
    CEffort* own = AddEffort(t);
    own->EffortCode = L"OWN";
    own->Place = b;
    own->SetProperty(L"Supplier", L"North");
    own->ID1 = L"first";
    CEffort* follows = AddEffort(t);
    follows->EffortCode = L"TASK";
    follows->Place = a;
    const Image img = SaveImage(406, [&](CVexoArchive& ar) { efforts().SerializeAll(ar); });
    // A save keeps the effort's other properties.
    std::wstring value;
    EXPECT_TRUE(own->FindProperty(L"Supplier", value));
    efforts().RemoveAllItems(true);
    t->Efforts.clear();
    LoadImage(img, [&](CVexoArchive& ar) { efforts().SerializeAll(ar); });
    ASSERT_EQ(efforts().GetSize(), 2);
    auto* back = static_cast<CEffort*>(efforts().FindByFieldText(L"OWN", 9));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Task, t);
    EXPECT_EQ(back->Place, b);
    EXPECT_EQ(back->ID1, L"first");
    ASSERT_TRUE(back->FindProperty(L"Supplier", value));
    EXPECT_EQ(value, L"North");
    auto* second = static_cast<CEffort*>(efforts().FindByFieldText(L"TASK", 9));
    ASSERT_NE(second, nullptr);
    // On its task's place it follows the task.
    EXPECT_EQ(second->Place, nullptr);
    EXPECT_EQ(second->GetPlace(), a);
}

TEST_F(EffortFieldsTest, OnlyTasksWithEffortsAndTheirSummariesHoldAnEffortBlock) {
    CTask* top = AddTask(L"Building");
    CTask* walls = AddTask(L"Walls", top);
    CTask* roof = AddTask(L"Roof", top);
    CTask* other = AddTask(L"Yard");
    CEffort* e = AddEffort(walls);
    e->Hours.Value = 16;
    e->Cost.Value = 300;
    for (CTask* t : {top, other}) t->SumEfforts();
    EXPECT_TRUE(walls->HasEffortBlock());
    EXPECT_TRUE(top->HasEffortBlock());
    EXPECT_FALSE(roof->HasEffortBlock());
    EXPECT_FALSE(other->HasEffortBlock());
    EXPECT_DOUBLE_EQ(walls->EffortSums().Hour, 16);
    EXPECT_DOUBLE_EQ(walls->EffortSums().CostAll, 300);
    EXPECT_DOUBLE_EQ(top->EffortSums().Hour, 16);
    EXPECT_DOUBLE_EQ(top->EffortSums().CostAll, 300);
    EXPECT_TRUE(roof->EffortSums().IsZero());
    // Clearing the costs leaves a task without a block without one.
    std::wstring hours;
    top->GetFieldText(TaskField::EffortHour, hours);
    EXPECT_EQ(hours, walls->FieldText(TaskField::EffortHour));
    roof->ClearCalcValues();
    EXPECT_FALSE(roof->HasEffortBlock());
}

TEST_F(EffortFieldsTest, TheStateImageRestoresTheListAndTheTasksSums) {
    CTask* t = AddTask(L"Walls");
    CEffort* e = AddEffort(t);
    e->EffortCode = L"M1";
    e->Hours.Value = 16;
    const Image img = SaveImage(406, [&](CVexoArchive& ar) { efforts().SerializeState(ar); });
    AddEffort(t)->EffortCode = L"M2";
    e->Hours.Value = 99;
    LoadImage(img, [&](CVexoArchive& ar) { efforts().SerializeState(ar); });
    ASSERT_EQ(efforts().GetSize(), 1);
    auto* back = static_cast<CEffort*>(efforts().GetAt(0));
    EXPECT_EQ(back->EffortCode, L"M1");
    EXPECT_DOUBLE_EQ(back->Hours.Value, 16);
    ASSERT_EQ(t->Efforts.size(), 1u);
    EXPECT_EQ(t->Efforts[0], back);
    EXPECT_DOUBLE_EQ(t->EffortSums().Hour, 16);
    EXPECT_EQ(efforts().FindSameEffort(*back), back);
}

}  // namespace
