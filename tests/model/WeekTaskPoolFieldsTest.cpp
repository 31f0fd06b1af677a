// The week task pool field catalogue, field texts, setters, editability and
// pick lists, and the collection's codes and copies.
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "model/records/FieldDef.h"
#include "model/options/VexoData.h"
#include "model/schedule/pools/WeekTaskPool.h"
#include "model/core/Globals.h"
#include "model/schedule/pools/TaskPoolArray.h"

namespace lumora::test {
namespace {

class WeekTaskPoolFieldsTest : public TaskTest {
protected:
    CWeekTaskPoolArray& Pools() { return doc.WeekTaskPools(); }
    CWeekTaskPool* AddPool(const std::wstring& code) {
        CWeekTaskPool* p = Pools().CreateElement();
        p->Code = code;
        Pools().Insert(p, nullptr, nullptr, false);
        return p;
    }
    CFieldDef Def(int f) {
        CFieldDef def;
        Pools().GetFieldDef(f, &def);
        return def;
    }
    static void Set(CBaseData& d, int f, const std::wstring& t) { d.SetText(f, t); }
};

TEST_F(WeekTaskPoolFieldsTest, Catalogue) {
    EXPECT_EQ(Pools().GetFieldCount(), 268);
    EXPECT_EQ(Pools().GetFirstTextField(), 77);
    struct Case {
        int field;
        const wchar_t* name;
        CFieldDefBits flags;
        int group;
    } cases[] = {
        {77, L"Text1", 0x10800013, 11},        {106, L"Text30", 0x10800013, 11},
        {107, L"Number1", 0x1010000206, 12},   {227, L"Number31", 0x1010000206, 12},
        {256, L"Number60", 0x1010000206, 12},  {137, L"Bool1", 0x90000a03, 14},
        {200, L"Bool64", 0x90000a03, 14},      {267, L"RATU", 0x10000412, 0},
        {263, L"PctBuffer", 0x40014008207, 3}, {14, L"Code", 0x10000093, 0},
        {1, L"ID", 0x24000206, 0},             {222, L"DefaultDur", 0x10001207, 4},
    };
    const CFieldDefBits shown = FieldBit::Shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        CFieldDef def = Def(c.field);
        EXPECT_EQ(def.CodeName, c.name);
        EXPECT_EQ(def.Flags & ~shown, c.flags & ~shown);
        EXPECT_EQ(def.Group, c.group);
    }
    EXPECT_EQ(Def(222).RelatedField, 56);
    EXPECT_EQ(Def(266).RelatedField, 89);
    EXPECT_EQ(Def(227).Caption, Format(LoadResString(60), 31));
    EXPECT_EQ(Def(49).CaptionId, 196);
    EXPECT_EQ(Def(71).CaptionId, 215);
    // Never offered.
    for (int f : {12, 205, 226, 22, 25, 47, 61, 209, 210}) EXPECT_FALSE(Pools().IsFieldShown(f, nullptr)) << f;
    EXPECT_TRUE(Pools().IsFieldShown(14, nullptr));
}

TEST_F(WeekTaskPoolFieldsTest, TextFieldsFeedTheirPickList) {
    CWeekTaskPool* a = AddPool(L"A");
    CWeekTaskPool* b = AddPool(L"B");
    Set(*a, 77, L"North");
    Set(*b, 77, L"north");
    Set(*b, 77, L"South");
    EXPECT_EQ(Def(77).Flags & ~FieldBit::Shown, CFieldDefBits(0x10800413) & ~FieldBit::Shown);
    EXPECT_EQ(Def(78).Flags & ~FieldBit::Shown, CFieldDefBits(0x10800013) & ~FieldBit::Shown);
    ASSERT_EQ(Pools().GetValueCount(77), 2);
    std::wstring t;
    Pools().GetValueText(77, 1, t);
    EXPECT_EQ(t, L"South");
    EXPECT_EQ(Pools().GetValueCount(14), 2);
    Pools().GetValueText(14, 1, t);
    EXPECT_EQ(t, L"B");
    EXPECT_EQ(Pools().GetValueCount(211), 7);
    EXPECT_EQ(Pools().GetValueCount(217), 5);
    EXPECT_EQ(Pools().GetValueCount(24), 2);
    Pools().GetValueText(24, 1, t);
    EXPECT_EQ(t, L"ALAP");
}

TEST_F(WeekTaskPoolFieldsTest, Setters) {
    CWeekTaskPool* p = AddPool(L"P");
    {
        TextFormScope xml(&TextForm::Numeric, true);
        Set(*p, CWeekTaskPool::ScheduleField, L"1");
    }
    EXPECT_EQ(p->Schedule, 1);
    EXPECT_EQ(p->ALAP, 0);
    Set(*p, CWeekTaskPool::AlapField, L"alap");
    EXPECT_EQ(p->ALAP, 1);

    // Plan values belong to the week tasks: typing changes nothing.
    p->Plan.Amount = 5;
    p->Plan.Dur = 3600;
    for (int f : {41, 42, 43, 44}) Set(*p, f, L"99");
    EXPECT_EQ(p->Plan.Amount, 5);
    EXPECT_EQ(p->Plan.DayCapac, 0);
    EXPECT_EQ(p->Plan.HourCapac, 0);
    EXPECT_EQ(p->Plan.Dur, 3600);

    // Default rates.
    p->DefaultUnitHour.Value = 2;
    p->DefaultDur = CPeriod(28800);
    Set(*p, 224, L"8");
    EXPECT_EQ(p->DefaultHourCapac.Value, 1.0);
    EXPECT_EQ(p->DefaultUnitHour.Value, 0.0);
    EXPECT_EQ(p->DefaultDur.Seconds, 28800);
    p->DefaultAmount.Value = 10;
    Set(*p, 224, L"8");
    EXPECT_EQ(p->DefaultDur.Seconds, 0);
    Set(*p, 225, L"2");
    EXPECT_EQ(p->DefaultDayCapac.Value, 16.0);
    Set(*p, 266, L"0.5");
    EXPECT_EQ(p->DefaultDayCapac.Value, 0.0);
    EXPECT_EQ(p->DefaultHourCapac.Value, 0.0);

    // Work groups scale the non-zero capacities.
    p->DefaultDayCapac.Value = 8;
    p->DefaultHourCapac.Value = 0;
    Set(*p, CWeekTaskPool::WorkGroupField, L"2");
    Set(*p, CWeekTaskPool::WorkGroupField, L"4");
    EXPECT_EQ(p->DefaultDayCapac.Value, 32.0);
    EXPECT_EQ(p->DefaultHourCapac.Value, 0.0);
    Set(*p, CWeekTaskPool::WorkGroupField, L"0");
    Set(*p, CWeekTaskPool::WorkGroupField, L"4");
    EXPECT_EQ(p->DefaultDayCapac.Value, 32.0);

    Set(*p, CWeekTaskPool::PctBufferField, L"15");
    EXPECT_DOUBLE_EQ(p->PctBuffer.Value, 0.15);
    EXPECT_EQ(p->FieldText(CWeekTaskPool::PctBufferField).rfind(L"15", 0), 0u);

    Set(*p, CWeekTaskPool::TypeField, LoadResString(596));
    EXPECT_EQ(p->Type, 1);
    Set(*p, CWeekTaskPool::TypeField, L"2");
    EXPECT_EQ(p->Type, 2);
    Set(*p, CWeekTaskPool::BarTypeField, L"no such type");
    EXPECT_EQ(p->BarType, 3);
    Set(*p, CWeekTaskPool::UnitField, L"  m3 ");
    EXPECT_EQ(p->Unit, L"m3");
    Set(*p, 107, L"2,5");
    EXPECT_EQ(p->FieldValue(107), 2.5);
    Set(*p, 140, L"1");
    EXPECT_EQ(p->FieldValue(140), 1.0);
    EXPECT_EQ(p->Bools.Value, 1ULL << 3);

    // Numbers reach only the handled fields.
    p->SetFieldValue(39, 1700000000);
    EXPECT_EQ(p->Plan.Start, 1700000000);
    p->SetFieldValue(14, 12);
    EXPECT_EQ(p->Code, L"12");
    const double capacity = p->DefaultDayCapac.Value;
    p->SetFieldValue(224, 99);
    EXPECT_EQ(p->DefaultDayCapac.Value, capacity);
}

TEST_F(WeekTaskPoolFieldsTest, Texts) {
    CWeekTaskPool* p = AddPool(L"P");
    p->Name = L"Walls";
    EXPECT_EQ(p->FieldText(CWeekTaskPool::WorkGroupField), L"1");
    p->WorkGroupCount.Value = 0;
    EXPECT_EQ(p->FieldText(CWeekTaskPool::WorkGroupField), L"0");
    p->Line.Width = 2;
    p->Line.Color = 0xFF000000u;
    EXPECT_EQ(p->FieldText(CWeekTaskPool::LineField), L"2,0,4278190080");
    EXPECT_EQ(p->FieldText(13), L"1");
    EXPECT_EQ(p->FieldText(11), L"0");
    p->Type = 5;
    EXPECT_EQ(p->FieldText(CWeekTaskPool::TypeField), L"");
    p->PlaceType = 2;
    EXPECT_EQ(p->FieldText(CWeekTaskPool::PlaceTypeField), LoadResString(481));
    {
        TextFormScope xml(&TextForm::Numeric, true);
        EXPECT_EQ(p->FieldText(CWeekTaskPool::PlaceTypeField), L"2");
    }
    p->Unit = L"m2";
    p->DefaultAmount.Value = 3;
    ValueGuard<bool> units(Options().ShowQuantityUnits, true);
    EXPECT_EQ(p->FieldText(223), L"3 m2");
    EXPECT_EQ(p->FieldValue(223), 3.0);
    EXPECT_EQ(p->FieldText(CWeekTaskPool::TasksField), L"0");
}

TEST_F(WeekTaskPoolFieldsTest, CodesStayUnique) {
    AddPool(L"Wall");
    CWeekTaskPool* b = AddPool(L"Roof");
    Set(*b, CWeekTaskPool::CodeField, L"wall");
    EXPECT_EQ(b->Code, L"wall (1)");
    CWeekTaskPool* c = AddPool(L"WALL");
    EXPECT_NE(c->Code, L"WALL");
    EXPECT_EQ(Pools().FindByCode(c->Code), c);
    Set(*b, CWeekTaskPool::CodeField, L"  Roof ");
    EXPECT_EQ(b->Code, L"Roof");
}

TEST_F(WeekTaskPoolFieldsTest, Editability) {
    CWeekTaskPool* p = AddPool(L"P");
    struct Case {
        int field;
        bool plain, place;
    } cases[] = {{-1, true, true},  {14, true, true},   {39, false, false}, {76, false, false},
                 {26, false, true}, {264, false, false}, {259, true, true},  {77, true, true}};
    for (const Case& c : cases) {
        p->IsPlace = 0;
        p->Flags = 0;
        EXPECT_EQ(p->IsFieldEditable(c.field), c.plain) << c.field;
        p->IsPlace = 1;
        p->Flags = 4;
        EXPECT_EQ(p->IsFieldEditable(c.field), c.place) << c.field;
    }
    p->IsPlace = 0;
    EXPECT_FALSE(p->IsFieldEditable(14));
}

TEST_F(WeekTaskPoolFieldsTest, CopiesShiftTheOutlineAndTheTableHasItsOwnName) {
    CVexoDocBase other;
    CWeekTaskPoolArray& src = other.WeekTaskPools();
    for (auto [code, number] : {std::pair{L"A", L"1"}, {L"B", L"1.1"}, {L"C", L"2"}}) {
        CWeekTaskPool* p = src.CreateElement();
        p->Code = code;
        p->OutlineNumber = number;
        src.Insert(p, nullptr, nullptr, false);
    }
    src.RebuildFromOutlineNumbers();
    Pools().CopyFrom(src);
    ASSERT_EQ(Pools().GetSize(), 3);
    EXPECT_EQ(Pools().FindByCode(L"A")->OutlineNumber, L"2");
    EXPECT_EQ(Pools().FindByCode(L"B")->OutlineNumber, L"2.1");
    EXPECT_EQ(Pools().FindByCode(L"C")->OutlineNumber, L"3");

    std::wstring sql;
    Pools().GetCreateTableSql(sql);
    EXPECT_NE(sql.find(L"WeekTaskPool"), std::wstring::npos);
    doc.TaskPools().GetCreateTableSql(sql);
    EXPECT_EQ(sql.find(L"WeekTaskPool"), std::wstring::npos);
    EXPECT_EQ(Pools().GetTableName(), L"WeekTaskPool");
    EXPECT_EQ(doc.GetDataArray(DataType::WeekTaskPool), &Pools());
}

}  // namespace
}  // namespace lumora::test
