// Calculation rows: how amount, hours and the costs follow each other, the
// rates from the duration, the values taken from a task, labels, the record
// and the outline roll-up of an import.
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"

namespace lumora::test {
namespace {

class CalculationRowTest : public TaskTest {
protected:
    CCalculationRow* Row(const std::wstring& code, CCalculationRow* parent = nullptr) {
        auto* r = static_cast<CCalculationRow*>(rows().NewElement());
        r->RowCode = code;
        r->Parent = parent;
        rows().Insert(r, nullptr, nullptr, false);
        return r;
    }
    CCalculationRowArray& rows() { return project->CalculationRows; }
    void Set(CCalculationRow* r, int field, std::wstring text) { r->SetFieldText(field, text); }
};

TEST_F(CalculationRowTest, AmountHoursAndCostsFollowEachOther) {
    CCalculationRow* r = Row(L"A1");
    r->UnitCost.Value = 5;
    Set(r, 11, L"10");
    EXPECT_DOUBLE_EQ(r->Cost.Value, 50);
    r->HourCost.Value = 20;
    Set(r, 13, L"4");
    EXPECT_DOUBLE_EQ(r->Cost.Value, 80);
    EXPECT_DOUBLE_EQ(r->UnitCost.Value, 8);
    Set(r, 17, L"120");
    EXPECT_DOUBLE_EQ(r->UnitCost.Value, 12);
    EXPECT_DOUBLE_EQ(r->HourCost.Value, 30);
    Set(r, 29, L"3");
    EXPECT_DOUBLE_EQ(r->Cost.Value, 30);
    Set(r, 44, L"0");
    EXPECT_EQ(r->SumCosts, 0);
    Set(r, 58, L"3");
    EXPECT_EQ(r->CostType, 2);
    std::wstring text;
    r->GetFieldText(58, text);
    EXPECT_EQ(text, L"3");
}

TEST_F(CalculationRowTest, RatesFollowTheDurationAndAZeroDurationKeepsThem) {
    CCalculationRow* r = Row(L"A1");
    r->Amount.Value = 8;
    r->HoursValue.Value = 4;
    r->DayRate.Value = 7;
    r->RecalcRates();
    EXPECT_DOUBLE_EQ(r->DayRate.Value, 7);
    EXPECT_DOUBLE_EQ(r->WorkUnitHour.Value, 0.5);
    EXPECT_DOUBLE_EQ(r->GetHourRate(), 0);
    r->Duration.Seconds = 16 * 3600;
    r->RecalcRates();
    EXPECT_DOUBLE_EQ(r->DayRate.Value, 4);
    EXPECT_DOUBLE_EQ(r->HourRate.Value, 0.5);
    EXPECT_DOUBLE_EQ(r->GetHourRate(), 0.25);
    EXPECT_DOUBLE_EQ(r->GetFieldValue(36), 2);  // in 8-hour days
    EXPECT_EQ(r->GetDuration().Seconds, 16 * 3600);
}

TEST_F(CalculationRowTest, LabelsJoinTheirPartsWithTwoBlanks) {
    CCalculationRow* r = Row(L"A1");
    r->RowName = L"Wall";
    std::wstring text;
    r->GetLabel(text, 12);
    EXPECT_EQ(text, L"A1  Wall");
    r->GetLabel(text, 5);
    EXPECT_EQ(text, L"");
}

TEST_F(CalculationRowTest, ARowTakesItsTasksValues) {
    CPlace* place = AddPlace(1, L"P");
    CTask* t = AddTask(L"Walls");
    t->SetPlace(place, false);
    t->Plan.Amount = 12;
    t->Plan.Hour = 6;
    t->Plan.Dur = 2 * 28800;
    t->Plan.Start = At(2024, 3, 4, 8);
    t->Plan.Finish = At(2024, 3, 5, 16);
    t->LateStart = At(2024, 3, 6, 8);
    t->ExtraForWrite().Unit = L"m2";
    CCalculationRow* r = Row(L"A1");
    r->HourCost.Value = 10;
    r->SecondDuration.Seconds = 100;

    r->SetFromTask(*t);

    EXPECT_EQ(r->Task, t);
    EXPECT_EQ(r->Place, place);
    EXPECT_EQ(r->TaskId, t->Id);
    EXPECT_EQ(r->Times[0], t->Plan.Start);
    EXPECT_EQ(r->Times[1], t->Plan.Finish);
    EXPECT_EQ(r->Times[2], t->LateStart);
    EXPECT_DOUBLE_EQ(r->Amount.Value, 12);
    EXPECT_DOUBLE_EQ(r->Cost.Value, 60);
    EXPECT_EQ(r->Duration.Seconds, 2 * 28800);
    EXPECT_EQ(r->SecondDuration.Seconds, 0);
    EXPECT_EQ(r->Unit, L"m2");
    EXPECT_TRUE(r->IsRelatedTo(1, t, 0, 0));
    EXPECT_TRUE(r->IsRelatedTo(7, place, 0, 0));
    EXPECT_TRUE(r->IsRelatedTo(9, project, 0, 0));
}

TEST_F(CalculationRowTest, TheRecordRelinksTheTaskAndThePlaceButNoAssignment) {
    CPlace* place = AddPlace(4, L"P");
    CTask* t = AddTask(L"Walls");
    CCalculationRow* r = Row(L"A1");
    r->Task = t;
    r->Place = place;
    r->Assignment = AddAssignment(t);
    r->Amount.Value = 10;
    r->Cost.Value = 40;
    r->FurtherCosts[3].Value = 7;

    CVexoArchive out;
    out.Version.SetCurrent();
    out.LinkAllToSelf();
    out.Document = &doc;
    r->Serialize(out);
    CVexoArchive in(out.TakeBytes());
    in.Version.SetCurrent();
    in.LinkAllToSelf();
    in.Document = &doc;
    auto* back = static_cast<CCalculationRow*>(rows().NewElement());
    back->Serialize(in);

    EXPECT_EQ(back->Task, t);
    EXPECT_EQ(back->Place, place);
    EXPECT_EQ(back->Assignment, nullptr);
    std::wstring text = L"x";
    back->GetFieldText(39, text);
    EXPECT_EQ(text, L"");
    EXPECT_DOUBLE_EQ(back->UnitCost.Value, 4);
    EXPECT_DOUBLE_EQ(back->FurtherCosts[3].Value, 7);
    delete back;
}

TEST_F(CalculationRowTest, TheRollUpSumsDescendantsAndCountsRowsWithoutTasks) {
    CCalculationRow* top = Row(L"1");
    CCalculationRow* group = Row(L"1.1", top);
    for (int i = 0; i < 3; ++i) {
        CCalculationRow* leaf = Row(L"leaf", group);
        leaf->Amount.Value = 2;
        leaf->Cost.Value = 10;
        leaf->HoursValue.Value = 1;
        leaf->SumCosts = i == 0 ? 0 : 1;
    }
    CCalculationRow* withTask = Row(L"1.2", top);
    withTask->Task = AddTask(L"T");
    withTask->Amount.Value = 5;
    group->Amount.Value = 99;  // an old total goes

    rows().RollUpOutline();

    std::wstring text;
    group->GetFieldText(63, text);
    EXPECT_EQ(text, L"3");
    EXPECT_DOUBLE_EQ(group->Amount.Value, 6);
    EXPECT_DOUBLE_EQ(group->Cost.Value, 20);
    EXPECT_DOUBLE_EQ(group->HoursValue.Value, 3);
    EXPECT_DOUBLE_EQ(top->Amount.Value, 11);
    EXPECT_DOUBLE_EQ(top->Cost.Value, 20);
    EXPECT_EQ(top->Unassigned, 1);  // the group; the row with a task counts none
    withTask->GetFieldText(0, text);
    EXPECT_EQ(text, L"0");
}

TEST_F(CalculationRowTest, TheCatalogueOffersItsOwnFields) {
    CFieldDef def;
    rows().GetFieldDef(17, &def);
    EXPECT_EQ(def.CodeName, L"Cost");
    rows().GetFieldDef(46, &def);
    EXPECT_EQ(def.GetCaption(), L"TA-koodi");
    EXPECT_TRUE(rows().IsFieldShown(62, &def));
    EXPECT_FALSE(rows().IsFieldShown(15, &def));
    EXPECT_FALSE(rows().IsFieldShown(1, &def));
    std::vector<DefaultColumn> columns;
    rows().GetDefaultColumns(columns);
    ASSERT_EQ(columns.size(), 14u);
    EXPECT_EQ(columns[4].field, 10);
    EXPECT_EQ(columns[4].width, 100);
}

// Reading the count of a leaf works it out and keeps nothing: only the
// roll-up of an import stores counts.
TEST_F(CalculationRowTest, ALeafsUnassignedCountIsWorkedOutWhenRead) {
    CCalculationRow* leaf = Row(L"A1");
    CCalculationRow* parent = Row(L"G");
    CCalculationRow* child = Row(L"G1", parent);
    leaf->Unassigned = 7;
    parent->Unassigned = 4;
    struct Case {
        CCalculationRow* row;
        CTask* task;
        const wchar_t* text;
        int32_t stored;
    } cases[] = {
        {leaf, nullptr, L"1", 7},
        {leaf, AddTask(L"T"), L"0", 7},
        {parent, nullptr, L"4", 4},  // a parent shows its stored count
        {child, nullptr, L"1", 1},
    };
    for (const Case& c : cases) {
        c.row->Task = c.task;
        for (int field : {0, 63}) {
            std::wstring text;
            c.row->GetFieldText(field, text);
            EXPECT_EQ(text, c.text) << c.row->RowCode << " " << field;
        }
        EXPECT_EQ(c.row->Unassigned, c.stored) << c.row->RowCode;
    }
}

TEST_F(CalculationRowTest, PickListsOfferPlacesTasksAndAssignments) {
    CPlace* place = AddPlace(2, L"Hall");
    CTask* first = AddTask(L"Dig");
    CTask* second = AddTask(L"Pour");
    CRes* assignment = AddAssignment(second);
    auto label = [](CBaseData* d) {
        std::wstring text;
        d->GetLabel(text, 3);
        return text;
    };
    struct Case {
        int field;
        std::vector<std::wstring> texts;
    } cases[] = {
        {34, {label(place)}},
        {37, {label(first), label(second)}},
        {39, {label(assignment)}},
        {12, {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(rows().GetValueCount(c.field), static_cast<int>(c.texts.size())) << c.field;
        for (size_t k = 0; k < c.texts.size(); ++k) {
            std::wstring text;
            EXPECT_TRUE(rows().GetValueText(c.field, static_cast<int>(k), text)) << c.field;
            EXPECT_EQ(text, c.texts[k]) << c.field;
        }
        if (c.texts.empty()) continue;
        std::wstring text;
        EXPECT_THROW(rows().GetValueText(c.field, static_cast<int>(c.texts.size()), text), CInvalidArgException);
        EXPECT_THROW(rows().GetValueText(c.field, -1, text), CInvalidArgException);
    }
    // The base fields offer as in every collection.
    EXPECT_EQ(rows().GetValueCount(5), 8);
    std::vector<DefaultColumn> columns;
    rows().GetDefaultColumns(columns, true);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].field, 0);
}

TEST_F(CalculationRowTest, StylesByField) {
    CCalculationRow* r = Row(L"A1");
    CBar bar;
    bar.Color1 = 0xFF102030;
    CText font(14.0f, L"Serif");
    CLine line;
    line.Width = 3;
    line.Color = 0xFF00FF00;
    CDrawingSymbol marker;
    marker.Shape = 7;
    marker.Size = 22;
    r->SetStyleOf(17, bar);
    r->SetStyleOf(18, font);
    r->SetStyleOf(19, line);
    r->SetStyleOf(332, marker);
    EXPECT_EQ(r->Bar.Color1, 0xFF102030u);
    EXPECT_EQ(r->Font.ToString(), font.ToString());
    EXPECT_EQ(r->Line.Width, 3);
    EXPECT_EQ(r->Marker.Shape, 7);
    EXPECT_EQ(r->Marker.Size, 22);
    CBar barOut;
    CText fontOut;
    CLine lineOut;
    CDrawingSymbol markerOut;
    r->GetStyleOf(17, barOut);
    r->GetStyleOf(18, fontOut);
    r->GetStyleOf(19, lineOut);
    r->GetStyleOf(332, markerOut);
    EXPECT_EQ(barOut.Color1, 0xFF102030u);
    EXPECT_EQ(fontOut.ToString(), font.ToString());
    EXPECT_EQ(lineOut.Color, 0xFF00FF00u);
    EXPECT_EQ(markerOut.Size, 22);
    EXPECT_EQ(r->FieldText(50), r->Bar.ToString());
    EXPECT_EQ(r->FieldText(51), font.ToString());

    // Another row's styles by their display fields.
    CCalculationRow* other = Row(L"A2");
    for (int field : {50, 51, 52, 53}) other->CopyStyleFrom(r, field);
    EXPECT_EQ(other->Bar.Color1, 0xFF102030u);
    EXPECT_EQ(other->Font.ToString(), font.ToString());
    EXPECT_EQ(other->Line.Width, 3);
    EXPECT_EQ(other->Marker.Shape, 7);

    // A locked list takes no style.
    rows().ArrayFlags |= 4;
    CLine thin;
    thin.Width = 1;
    r->SetStyleOf(19, thin);
    EXPECT_EQ(r->Line.Width, 3);
    rows().ArrayFlags &= ~4;
}

}  // namespace
}  // namespace lumora::test
