// The field interface of places: the catalogue of the place list, field
// texts, values and dates, setting fields from text, numbers and dates, and
// the relations and task chains of a place.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "TaskFixture.h"
#include "model/formula/Formula.h"
#include "model/records/FieldDef.h"
#include "model/core/Globals.h"
#include "model/core/StoredTime.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/options/VexoData.h"

namespace lumora::test {
namespace {

// 2024-03-09 is a Saturday; the fixture's calendar works Monday to Friday.
TimeValue Mar(int day, int hour = 0) { return TIME::MakeTime(2024, 3, day, hour, 0, 0); }

// The export names as the place catalogue's own list gives them; "a-b
// Namex-Namey" stands for a numbered run.
const wchar_t* const kExportNames =
    L"0 QumoID, 1 ID, 2 RN, 3 CalendarUID, 4 ProjName, 5 Dur_Unit, 6 Created, 7 Changed, 8 BG_Style, 9 UniqueID, "
    L"10 Hier, 11 IsMaster, 12 HierLevel, 13 Code, 14 Name, 15 Unit, 16 PlaceMemo, 17 Bar, 18 Font, 19 Line, "
    L"20 BarType, 22 ALAP, 23 Schedule, 24 Extent, 25 Place, 26 Place1, 27 Place2, 28 Place3, 29 CommCost, "
    L"30 LateStart, 31 LateFinish, 32 MustStart, 33 MustFinish, 34 StartNoEarlier, 35 StartNoLater, "
    L"36 FinishNoEarlier, 37 FinishNoLater, 38 StartAlarm, 39 FinishAlarm, 40 Place4, 41 Place5, 42 ActDurPct, "
    L"43 ActCostPct, 44 ActIncomePct, 45 ActProfitPct, 46 ActHourPct, 47 ActAmountPct, 48 CommCostPct, "
    L"49 EarlyStart, 50 EarlyFinish, 51 PlanAmount, 52 PlanDayCapac, 53 PlanHourCapac, 54 PlanDur, "
    L"55 PlanCostAll, 56 PlanCostTask, 57 PlanCostSUBPLACE, 58 PlanCostRes, 69 PlanIncomeAll, 70 PlanIncomeTask, "
    L"71 PlanIncomeSUBPLACE, 72 PlanIncomeRes, 83 PlanProfit, 84 PlanUnitCost, 85 PlanHourCost, 86 PlanHour, "
    L"87 PlanUnitHour, 88 ActStart, 89 ActFinish, 90 ActAmount, 91 ActDayCapac, 92 ActHourCapac, 93 ActDur, "
    L"94 ActCostAll, 95 ActCostTask, 96 ActCostSUBPLACE, 97 ActCostRes, 108 ActIncomeAll, 109 ActIncomeTask, "
    L"110 ActIncomeSUBPLACE, 111 ActIncomeRes, 122 ActProfit, 123 ActUnitCost, 124 ActHourCost, 125 ActHour, "
    L"126 ActUnitHour, 166 TgtStart, 167 TgtFinish, 168 TgtAmount, 169 TgtDayCapac, 170 TgtHourCapac, "
    L"171 TgtDur, 172 TgtCostAll, 173 TgtCostTask, 174 TgtCostSUBPLACE, 175 TgtCostRes, 186 TgtIncomeAll, "
    L"187 TgtIncomeTask, 188 TgtIncomeSUBPLACE, 189 TgtIncomeRes, 200 TgtProfit, 201 TgtUnitCost, "
    L"202 TgtHourCost, 203 TgtHour, 204 TgtUnitHour, 205-234 Text1-Text30, 235-264 Number1-Number30, "
    L"265-328 Bool1-Bool64, 329 ActMoment, 330 Place6, 331 MapData, 332 Address1, 333 Address2, 335 StartPos, "
    L"336 EndPos, 337 PoleStep, 338 StartPole, 339 EndPole, 340 Tasks, 341-370 Number31-Number60";

std::map<int, std::wstring> ExpectedExportNames() {
    std::map<int, std::wstring> names;
    std::wstringstream in(kExportNames);
    std::wstring entry;
    while (std::getline(in, entry, L',')) {
        std::wstringstream e(entry);
        std::wstring ids, name;
        e >> ids >> name;
        const size_t dash = ids.find(L'-');
        if (dash == std::wstring::npos) {
            names[std::stoi(ids)] = name;
            continue;
        }
        const int first = std::stoi(ids.substr(0, dash)), last = std::stoi(ids.substr(dash + 1));
        size_t digits = name.find_first_of(L"0123456789");
        const std::wstring stem = name.substr(0, digits);
        const int n0 = std::stoi(name.substr(digits));
        for (int i = first; i <= last; ++i) names[i] = stem + std::to_wstring(n0 + i - first);
    }
    return names;
}

class PlaceFieldsTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        Options().HideZeroValues = false;
        Options().ShowQuantityUnits = false;
        Options().ShowPriceUnits = false;
        site = AddPlace(1, L"S");
        site->Name = L"Site";
        building = AddPlace(2, L"B", site);
        building->Name = L"Building";
        floor = AddPlace(3, L"F", building);
        floor->Name = L"Floor";
        other = AddPlace(4, L"O", site);
        other->Name = L"Other";
        places().RenumberOutline();
    }
    void TearDown() override { Options() = CVexoData(); }

    CPlaceArray& places() { return doc.GetPlaceArray(); }
    CFieldDef Def(int field) {
        CFieldDef def;
        places().GetFieldDef(field, &def);
        return def;
    }
    std::wstring Text(CPlace* p, int field) { return p->FieldText(field); }
    bool Set(CPlace* p, int field, const std::wstring& text) {
        std::wstring t = text;
        return p->SetFieldText(field, t);
    }
    CTask* TaskOn(CPlace* place, const std::wstring& name) {
        CTask* t = AddTask(name);
        t->PlaceId = place->Id;
        return t;
    }

    CPlace* site = nullptr;
    CPlace* building = nullptr;
    CPlace* floor = nullptr;
    CPlace* other = nullptr;
};

// --- Catalogue ---

TEST_F(PlaceFieldsTest, EveryExportNameByFieldNumber) {
    const std::map<int, std::wstring> expected = ExpectedExportNames();
    ASSERT_EQ(places().GetFieldCount(), 371);
    for (int i = 0; i < 371; ++i) {
        auto it = expected.find(i);
        EXPECT_EQ(Def(i).CodeName, it == expected.end() ? std::wstring() : it->second) << "field " << i;
    }
}

TEST_F(PlaceFieldsTest, CatalogueRowsAndBlocks) {
    struct Row {
        int field;
        int captionId;
        CFieldDefBits flags;  // before the availability bit
        int group;
        int width;
    };
    const Row rows[] = {
        {1, 57671, 0x24000206, 0, 255},   {9, 62, 0x10000013, 0, 32},       {10, 63, 0x12004112, 0, 32},
        {14, 57645, 0x12002013, 0, 255},  {17, 437, 0x10040503, 2, 99},     {19, 438, 0x10080503, 2, 31},
        {24, 34022, 0x10000207, 4, 255},  {42, 171, 0x10008206, 6, 255},    {48, 177, 0x10008206, 8, 255},
        {49, 178, 0x1020020a, 3, 255},    {54, 183, 0x10001206, 4, 255},    {55, 184, 0x10000266, 8, 255},
        {56, 185, 0x10000226, 8, 255},    {82, 215, 0x10000226, 9, 0},      {81, 214, 0x10000266, 9, 0},
        {88, 334, 0x1020020a, 6, 255},    {90, 223, 0x10000206, 6, 255},    {120, 251, 0x10000266, 9, 0},
        {127, 336, 0x1020020a, 7, 0},     {129, 260, 0x10000206, 7, 0},     {164, 295, 0x10000246, 7, 0},
        {166, 338, 0x1020020a, 5, 255},   {168, 297, 0x10000206, 5, 255},   {204, 333, 0x10000206, 5, 255},
        {335, 34333, 0x10000207, 4, 255}, {338, 34603, 0x0, 4, 255},        {340, 770, 0x6, 0, 255},
    };
    for (const Row& r : rows) {
        CFieldDef def;
        def.TextLength = 0;
        places().GetFieldDef(r.field, &def);
        EXPECT_EQ(def.CaptionId, r.captionId) << r.field;
        EXPECT_EQ(def.Flags & ~FieldBit::Shown, r.flags & ~FieldBit::Shown) << r.field;
        EXPECT_EQ(def.Group, r.group) << r.field;
        EXPECT_EQ(def.TextLength, r.width) << r.field;
    }
    EXPECT_EQ(Def(1).ProjectXmlName, L"UID");
    EXPECT_EQ(Def(9).ModelExchangeName, L"ID");
    EXPECT_EQ(Def(14).ModelExchangeName, L"Name");
    EXPECT_EQ(Def(205).Caption, Format(LoadResString(59), 1));
    EXPECT_EQ(Def(345).Caption, Format(LoadResString(60), 35));
    EXPECT_EQ(Def(240).Flags & ~FieldBit::Shown, 0x1010000246ULL & ~FieldBit::Shown);
    EXPECT_EQ(Def(345).Flags & ~FieldBit::Shown, 0x1010000246ULL & ~FieldBit::Shown);
    // Every row caption has an English text.
    for (int i = 9; i < 371; ++i) {
        CFieldDef def = Def(i);
        if (!def.CodeName.empty()) {
            EXPECT_FALSE(def.GetCaption().empty()) << "field " << i;
        }
    }
    // A null definition is ignored.
    places().GetFieldDef(14, nullptr);
}

TEST_F(PlaceFieldsTest, FieldsWithoutRowsAndTheLastStep) {
    for (int f : {21, 334}) {
        const CFieldDef def = Def(f);
        EXPECT_EQ(def.CaptionId, -1) << f;
        EXPECT_TRUE(def.CodeName.empty()) << f;
        EXPECT_EQ(def.Group, 0) << f;
        EXPECT_EQ(def.Flags, 0u) << f;  // the availability test clears bit 1
    }
    EXPECT_EQ(Def(338).Flags, FieldBit::Shown);
    EXPECT_EQ(Def(339).Flags, FieldBit::Shown);

    // Formulas: group 13, not editable, a number, nothing above bit 31.
    places().Formulas[14] = L"[13]";
    places().Formulas[265] = L"1";
    places().Formulas[240] = L"2";
    EXPECT_EQ(Def(14).Flags, 0x12002016u);
    EXPECT_EQ(Def(14).Group, 13);
    EXPECT_EQ(Def(265).Flags & ~FieldBit::Shown, 0x90000204u);
    EXPECT_EQ(Def(240).Flags, 0x10000246u);
    {
        ValueGuard<bool> off(FormulasOff, true);
        EXPECT_EQ(Def(14).Group, 0);
    }
    places().Formulas[14].clear();
    places().Formulas[265].clear();
    places().Formulas[240].clear();

    // A password-protected document without its password.
    doc.PasswordFlags = 0x2000;
    EXPECT_EQ(Def(14).Flags, 0x12002012u);
    EXPECT_EQ(Def(240).Flags, 0x10000246u);
    doc.PasswordGiven = true;
    EXPECT_EQ(Def(14).Flags, 0x12002013u);
    doc.PasswordFlags = 0;

    // Decimals: the override, a cap of 16, 0 stays 0.
    places().SetFieldDecimals(51, 20);
    EXPECT_EQ(Def(51).Decimals, 16);
    places().SetFieldDecimals(51, 0);
    EXPECT_EQ(Def(51).Decimals, 0);
    {
        ValueGuard<int> full(DecimalsOverride, 6);
        EXPECT_EQ(Def(51).Decimals, 6);
        EXPECT_EQ(Def(14).Decimals, 6);
    }

    // The master setting sets or clears bit 6; the description is carried.
    places().SetMasterFieldSetting(56, 1);
    EXPECT_NE(Def(56).Flags & FieldBit::Switch, 0u);
    places().SetMasterFieldSetting(55, 0);
    EXPECT_EQ(Def(55).Flags & FieldBit::Switch, 0u);
    places().Descriptions[13] = L"The site code";
    EXPECT_EQ(Def(13).Description, L"The site code");
}

// --- Texts and values ---

TEST_F(PlaceFieldsTest, TextsAndValues) {
    floor->Plan.CostAll = 100;
    floor->Plan.CostTask = 100;
    other->Plan.CostAll = 50;
    other->Plan.CostTask = 50;
    building->Plan.CostAll = 1;  // a parent's own value is not what it shows
    site->Plan.CostTask = 7;
    site->ActDurPct.SetValue(40);
    floor->ActDurPct.SetValue(60);
    floor->Unit = L"m2";
    floor->Plan.Amount = 12.5;
    building->IsCollapsed = true;
    places().SetFieldDecimals(51, 1);
    places().SetFieldDecimals(55, 0);
    places().SetFieldDecimals(56, 0);

    std::wstring money;
    CCurrency(150).Format(money, 0, &CurrencySymbol.Get());
    EXPECT_EQ(Text(site, 55), money);
    EXPECT_DOUBLE_EQ(site->FieldValue(55), 150);     // leaves only: floor and other
    EXPECT_DOUBLE_EQ(building->FieldValue(55), 100);
    EXPECT_DOUBLE_EQ(site->FieldValue(56), 7);       // own tasks: not summed
    EXPECT_DOUBLE_EQ(site->FieldValue(42), 40);      // percentages never summed
    std::wstring sumText;
    EXPECT_EQ(site->GetFieldText(55, sumText), 1);
    other->Plan.CostAll = -100;
    EXPECT_EQ(site->GetFieldText(55, sumText), 0);   // a sum of exactly 0
    other->Plan.CostAll = 50;

    EXPECT_EQ(Text(floor, 14), L"Site>Building>Floor");
    {
        TextFormScope form(&TextForm::Edit, true);
        EXPECT_EQ(Text(floor, 14), L"Floor");
    }
    {
        TextFormScope exchange(&TextForm::Exchange, true);
        EXPECT_EQ(Text(floor, 14), L"Floor");
    }
    EXPECT_EQ(Text(building, 10), L"+ 1.1");
    EXPECT_EQ(Text(floor, 10), L"1.1.1");
    building->IsCollapsed = false;
    EXPECT_EQ(Text(building, 10), L"- 1.1");
    EXPECT_EQ(Text(building, 11), L"1");
    EXPECT_EQ(Text(floor, 11), L"0");
    EXPECT_EQ(Text(floor, 12), L"3");
    EXPECT_DOUBLE_EQ(floor->FieldValue(12), 3);
    EXPECT_EQ(Text(floor, 26), L"Site");
    EXPECT_EQ(Text(floor, 28), L"Floor");

    // Units on amounts, with both switches.
    EXPECT_EQ(Text(floor, 51), L"12.5");
    Options().ShowQuantityUnits = true;
    EXPECT_EQ(Text(floor, 51), L"12.5 m2");
    floor->Plan.UnitCost = 3;
    floor->Plan.HourCost = 4;
    places().SetFieldDecimals(84, 0);
    places().SetFieldDecimals(85, 0);
    const std::wstring unitCost = Text(floor, 84);
    EXPECT_EQ(unitCost.find(L"/"), std::wstring::npos);  // needs both switches
    EXPECT_EQ(Text(floor, 85).find(L"/"), std::wstring::npos);
    Options().ShowPriceUnits = true;
    EXPECT_EQ(Text(floor, 84), unitCost + L"/m2");
    EXPECT_EQ(Text(floor, 85).substr(Text(floor, 85).size() - 2), L"/" + LoadResString(54));
    Options().ShowQuantityUnits = false;
    EXPECT_EQ(Text(floor, 84), unitCost);
    EXPECT_NE(Text(floor, 85).find(L"/"), std::wstring::npos);
    floor->Unit.clear();
    Options().ShowQuantityUnits = true;
    EXPECT_EQ(Text(floor, 51), L"12.5");
    {
        TextFormScope plain(&TextForm::Storage, true);
        floor->Unit = L"m2";
        EXPECT_EQ(Text(floor, 51).find(L"m2"), std::wstring::npos);
    }

    // A zero position range is still written.
    Options().HideZeroValues = true;
    EXPECT_EQ(Text(floor, 335), L"0");
    EXPECT_EQ(Text(floor, 24).empty(), false);  // Extent 1
    floor->PoleSteps = L"10;20";
    EXPECT_EQ(Text(floor, 337), L"10;20");
    Options().HideZeroValues = false;

    // No text, and values read back from that empty text.
    for (int f : {20, 22, 23, 25, 334, 338, 339}) {
        EXPECT_EQ(Text(floor, f), L"") << f;
        EXPECT_DOUBLE_EQ(floor->FieldValue(f), 0) << f;
    }
}

TEST_F(PlaceFieldsTest, DatesStylesAndMappedFields) {
    // The tasks' start is shown, the plan start is the time value.
    floor->Plan.Start = Mar(11, 8);
    floor->TaskStart = Mar(4, 8);
    EXPECT_EQ(Text(floor, 49), TIME::Format(Mar(4, 8), places().DateFormat));
    EXPECT_EQ(floor->GetDateValue(49), Mar(11, 8));
    floor->StartNoLater = Mar(12, 8);
    EXPECT_EQ(floor->GetDateValue(35), Mar(12, 8));
    EXPECT_EQ(Text(floor, 35), TIME::Format(Mar(12, 8), places().DateFormat));
    EXPECT_EQ(Text(floor, 36), L"");

    floor->Line.Width = 2.7f;
    floor->Line.DashStyle = 1;
    floor->Line.Color = 0xFF112233u;
    EXPECT_EQ(Text(floor, 19), Format(L"2,1,%u", 0xFF112233u));
    CLine line;
    floor->GetStyleOf(19, line);
    EXPECT_EQ(line.Color, 0xFF112233u);
    CText font;
    floor->Font.Size = 14;
    floor->GetStyleOf(18, font);
    EXPECT_EQ(font.Size, 14.0f);

    // 6013: field 13 of the top-level place; 5014: the parent's name as it
    // shows, on a top-level place the base's mapped text.
    places().SourceFields[50] = 6013;
    EXPECT_EQ(Text(floor, 50), L"S");
    EXPECT_EQ(Text(site, 50), L"S");
    places().SourceFields[16] = 5014;
    EXPECT_EQ(Text(floor, 16), L"Site>Building");
    EXPECT_EQ(Text(site, 16), L"");
    places().SourceFields[16] = 13;
    EXPECT_EQ(Text(floor, 16), L"(F)");
    {
        TextFormScope exchange(&TextForm::Exchange, true);
        floor->PlaceMemo = L"memo";
        EXPECT_EQ(Text(floor, 16), L"memo");
    }
}

TEST_F(PlaceFieldsTest, CalculatedFields) {
    floor->Plan.Amount = 12.5;
    other->Plan.Amount = 4;
    floor->Number[1].SetValue(99);
    places().SetFieldDecimals(236, 1);
    places().GetFormulaRef(236) = L"[51]*2+0.04";  // Number2
    places().GetFormulaRef(205) = L"if([51]>10);big;small";  // Text1
    EXPECT_EQ(Text(floor, 236), L"25.0");           // the field's decimals
    EXPECT_NEAR(floor->FieldValue(236), 25.04, 1e-9);  // six decimals
    EXPECT_EQ(Text(floor, 205), L"big");
    EXPECT_EQ(Text(other, 205), L"small");
    EXPECT_DOUBLE_EQ(floor->FieldValue(205), 0);
    // A summed field still sums its leaves before any formula.
    floor->Plan.CostTask = 3;
    other->Plan.CostTask = 2;
    site->Plan.CostTask = 7;
    places().GetFormulaRef(55) = L"[56]*2";  // PlanCostAll from PlanCostTask
    EXPECT_DOUBLE_EQ(floor->FieldValue(55), 6);
    EXPECT_DOUBLE_EQ(site->FieldValue(55), 10);  // not 14 from its own
    places().GetFormulaRef(55).clear();
    {
        ValueGuard<bool> off(FormulasOff, true);
        EXPECT_DOUBLE_EQ(floor->FieldValue(236), 99);
        EXPECT_EQ(Text(floor, 205), L"");
    }
    // A formula that cannot be evaluated shows its error as the text
    // (unless error values are hidden, as they are by default).
    ValueGuard<bool> shown(Options().HideErrors, false);
    places().GetFormulaRef(236) = L"[51]/0";
    EXPECT_EQ(Text(floor, 236), FormulaErrorText(FormulaError::DivideByZero));
    EXPECT_DOUBLE_EQ(floor->FieldValue(236), 0);
}

// --- Setting ---

TEST_F(PlaceFieldsTest, SettingFromText) {
    floor->UniqueID = L"U1";
    EXPECT_TRUE(Set(other, 9, L"u1"));
    EXPECT_EQ(other->UniqueID, L"");
    EXPECT_TRUE(Set(other, 9, L"U2"));
    EXPECT_EQ(other->UniqueID, L"U2");
    EXPECT_TRUE(Set(other, 9, L""));
    EXPECT_EQ(other->UniqueID, L"");

    // ActDurPct on ten days of plan.
    struct Pct {
        const wchar_t* text;
        bool alap;
        double pct;
        int64_t actual;
    };
    const Pct pcts[] = {{L"150", false, 100, 288000}, {L"-5", false, 0, 0}, {L"50", false, 50, 144000},
                        {L"50", true, 50, 144000},    {L"0", false, 0, 0}};
    for (const Pct& c : pcts) {
        floor->Plan.Dur = 288000;
        floor->Plan.Start = Mar(4, 8);
        floor->LateStart = Mar(6, 8);
        floor->ALAP = c.alap;
        floor->ActMoment = Mar(5, 8);
        Set(floor, 42, c.text);
        EXPECT_DOUBLE_EQ(floor->ActDurPct.Value, c.pct) << c.text;
        EXPECT_EQ(floor->Act.Dur, c.actual) << c.text;
        if (c.actual == 0) {
            EXPECT_EQ(floor->Act.Start, 0) << c.text;
            EXPECT_EQ(floor->ActMoment, 0) << c.text;
        } else {
            EXPECT_EQ(floor->Act.Start, c.alap ? Mar(6, 8) : Mar(4, 8)) << c.text;
        }
    }
    floor->ALAP = false;

    // A Saturday must start moves to Monday; no earlier than stays.
    Set(floor, 32, TIME::Format(Mar(9), L"%d.%m.%Y"));
    EXPECT_EQ(floor->MustStart, Mar(11, 8));
    EXPECT_EQ(floor->LateStart, Mar(11, 8));
    EXPECT_EQ(floor->Plan.Start, Mar(11, 8));
    Set(floor, 34, TIME::Format(Mar(9), L"%d.%m.%Y"));
    EXPECT_EQ(floor->StartNoEarlier, Mar(9));
    Set(floor, 33, TIME::Format(Mar(9), L"%d.%m.%Y"));
    EXPECT_EQ(floor->MustFinish, Mar(8, 16));
    // The early dates typed as text change nothing.
    Set(floor, 49, L"01.01.2024");
    Set(floor, 50, L"01.01.2024");
    EXPECT_EQ(floor->Plan.Start, Mar(11, 8));
    EXPECT_EQ(floor->Plan.Finish, Mar(8, 16));

    // Pole steps.
    floor->StartPos.SetValue(0);
    floor->EndPos.SetValue(30);
    Set(floor, 337, L"50");
    EXPECT_DOUBLE_EQ(floor->PoleStep.Value, 30);
    EXPECT_TRUE(floor->PoleSteps.empty());
    Set(floor, 337, L"10;20;25");
    EXPECT_EQ(floor->PoleSteps, L"10;20;25");
    // The list's step is the range over its entries.
    EXPECT_DOUBLE_EQ(floor->PoleStep.Value, 10);
    EXPECT_EQ(floor->PoleSpace.GetSize(), 2);

    // Extent: the parents' sums of their children's extents.
    CPlace* third = AddPlace(5, L"T", site);
    places().RenumberOutline();
    Set(building, 24, L"1");
    Set(other, 24, L"1");
    Set(third, 24, L"1");
    EXPECT_DOUBLE_EQ(site->SubExtent.Value, 3);
    Set(other, 24, L"2");
    EXPECT_DOUBLE_EQ(site->SubExtent.Value, 4);

    // Level texts only through an importer; the level without a move.
    Set(floor, 27, L"Elsewhere");
    EXPECT_EQ(floor->PlaceTexts[1], L"Building");
    {
        ValueGuard<bool> import(PlaceByUniqueIdMode, true);
        Set(floor, 27, L"Elsewhere");
        EXPECT_EQ(floor->PlaceTexts[1], L"Elsewhere");
    }
    Set(floor, 12, L"3");
    EXPECT_EQ(floor->Level, 2);
    EXPECT_EQ(floor->Parent, building);

    // The plan amount from text derives the duration, from a number not.
    floor->Plan.Dur = 0;
    floor->Plan.DayCapac = 10;
    floor->Plan.HourCapac = 0;
    floor->Plan.Amount = 0;
    Set(floor, 51, L"20");
    EXPECT_DOUBLE_EQ(floor->Plan.Amount, 20);
    EXPECT_EQ(floor->Plan.Dur, 2 * 28800);
    floor->SetFieldValue(51, 40);
    EXPECT_DOUBLE_EQ(floor->Plan.Amount, 40);
    EXPECT_EQ(floor->Plan.Dur, 2 * 28800);

    // A date from a number that is no time an integer holds: clamped as a
    // stored time, never undefined.
    for (auto [v, want] : {std::pair{1e300, kLastStoredTime}, {HUGE_VAL, kLastStoredTime}, {-1e300, TimeValue{0}},
                           {std::nan(""), TimeValue{0}},
                           {static_cast<double>(OpenEndTime), OpenEndTime}, {OpenEndTime - 1.0, kLastStoredTime}}) {
        floor->SetFieldValue(38, v);
        EXPECT_EQ(floor->GetDateValue(38), want) << v;
    }

    // A text field joins the list's value list.
    Set(floor, 206, L"Concrete");
    EXPECT_EQ(floor->Text[1], L"Concrete");
    ASSERT_EQ(places().GetValueCount(206), 1);
}

TEST_F(PlaceFieldsTest, StampsAndLocks) {
    project->SummaryTask.Changed = 0;
    places().Project = project;
    floor->Changed = 0;
    Set(floor, 16, L"memo");
    EXPECT_NE(floor->Changed, 0);
    EXPECT_EQ(project->SummaryTask.Changed, floor->Changed);
    floor->Changed = 0;
    {
        ValueGuard<bool> server(ServerOpenMode, true);
        Set(floor, 16, L"memo 2");
        EXPECT_EQ(floor->Changed, 0);
    }
    places().Project = nullptr;
    floor->Flags |= CBaseData::FlagLocked;
    EXPECT_FALSE(Set(floor, 16, L"locked"));
    EXPECT_EQ(floor->PlaceMemo, L"memo 2");
    floor->SetDateValue(32, Mar(4, 8));
    EXPECT_EQ(floor->MustStart, 0);
}

TEST_F(PlaceFieldsTest, ANameTypedBackFromTheTableKeepsTheName) {
    const std::wstring shown = Text(floor, 14);
    ASSERT_EQ(shown, L"Site>Building>Floor");
    Set(floor, 14, shown);
    EXPECT_EQ(floor->Name, L"Floor");
    Set(floor, 14, L"Site>Building>Hall");
    EXPECT_EQ(floor->Name, L"Hall");
    // A name that does not start with the path is kept whole.
    Set(floor, 14, L"North>South");
    EXPECT_EQ(floor->Name, L"North>South");
    Set(site, 14, L"Site>Top");
    EXPECT_EQ(site->Name, L"Site>Top");
}

TEST_F(PlaceFieldsTest, EverySettableFieldKeepsItsOwnFormText) {
    floor->Unit = L"m2";
    floor->Plan.Amount = 12.5;
    floor->Plan.DayCapac = 2.5;
    floor->Plan.HourCapac = 0.3125;
    floor->Plan.Dur = 5 * 28800;
    floor->Plan.CostAll = 1234.5;
    floor->Plan.CostTask = 1000;
    floor->Plan.Hour = 40;
    floor->Plan.UnitHour = 3.2;
    floor->Act.Amount = 2;
    floor->Act.CostAll = 10;
    floor->Tgt.Amount = 9;
    floor->Tgt.CostAll = 99;
    floor->MustStart = Mar(4, 8);
    floor->StartNoEarlier = Mar(5, 8);
    floor->FinishAlarm = Mar(6, 16);
    floor->Text[0] = L"text";
    floor->Number[3].SetValue(7.25);
    floor->Number[40].SetValue(-3);
    floor->SetBool(5, true);
    floor->Code = L"F";
    floor->UniqueID = L"U-1";
    floor->PlaceMemo = L"memo";
    floor->MapData = L"60.1;24.9";
    floor->Address1 = L"Street 1";
    floor->EndPos.SetValue(100);
    floor->PoleStep.SetValue(25);
    floor->Extent.SetValue(2);
    floor->Bar.Color1 = 0xFF102030u;
    floor->Font.Size = 9;
    floor->Line.Width = 2;
    Options().ShowQuantityUnits = true;
    Options().ShowPriceUnits = true;
    for (int d : {51, 52, 53, 55, 56, 86, 87, 90, 94, 168, 172, 238, 351}) places().SetFieldDecimals(d, 4);

    TextFormScope form(&TextForm::Edit, true);
    for (int f = 0; f < 371; ++f) {
        if (!floor->IsFieldEditable(f) || f == 3 || f == 5 || f == 6 || f == 7) continue;
        const std::wstring before = Text(floor, f);
        Set(floor, f, before);
        EXPECT_EQ(Text(floor, f), before) << "field " << f;
    }
}

// --- Relations and task chains ---

TEST_F(PlaceFieldsTest, RelationsByType) {
    CTask* onFloor = TaskOn(floor, L"Walls");
    CTask* onOther = TaskOn(other, L"Roof");
    EXPECT_TRUE(site->IsRelatedTo(DataType::Task, onFloor, 0, 0));
    EXPECT_TRUE(building->IsRelatedTo(DataType::Task, onFloor, 0, 0));
    EXPECT_FALSE(building->IsRelatedTo(DataType::Task, onOther, 0, 0));
    EXPECT_TRUE(floor->IsRelatedTo(DataType::Place, site, 0, 0));
    EXPECT_FALSE(site->IsRelatedTo(DataType::Place, floor, 0, 0));
    EXPECT_TRUE(floor->IsRelatedTo(DataType::Project, project, 0, 0));
    EXPECT_FALSE(floor->IsRelatedTo(DataType::Link, project, 0, 0));
    EXPECT_FALSE(floor->IsRelatedTo(DataType::Task, nullptr, 0, 0));
    EXPECT_TRUE(floor->HasTask(onFloor));
    EXPECT_FALSE(building->HasTask(onFloor));

    CRes* r = AddAssignment(onFloor);
    auto* crane = new CResourcePool;
    doc.ResourcePools().Add(crane);
    r->Resource = crane;
    EXPECT_TRUE(floor->IsRelatedTo(DataType::Assignment, r, 0, 0));
    EXPECT_FALSE(other->IsRelatedTo(DataType::Assignment, r, 0, 0));
    EXPECT_TRUE(floor->IsRelatedTo(DataType::Resource, crane, 0, 0));
    EXPECT_FALSE(other->IsRelatedTo(DataType::Resource, crane, 0, 0));

    floor->Text[2] = L"Wet";
    other->Text[2] = L"Wet";
    EXPECT_TRUE(floor->IsRelatedTo(DataType::PlaceRegister, other, 2, 0));
    other->Text[2] = L"wet";
    EXPECT_FALSE(floor->IsRelatedTo(DataType::PlaceRegister, other, 2, 0));

    onFloor->BufferFlags = 1;
    EXPECT_TRUE(CPlace::HasFlaggedTask(onFloor));
    onFloor->PlaceId = -1;
    onFloor->PlaceCache = nullptr;
    EXPECT_FALSE(CPlace::HasFlaggedTask(onFloor));

    // Ids: places of another list with the same id count.
    CPlaceArray copy;
    auto* twin = static_cast<CPlace*>(copy.NewElement());
    twin->Id = building->Id;
    copy.Add(twin);
    EXPECT_TRUE(twin->IsSelfOrAncestorId(floor));
    EXPECT_FALSE(twin->IsSelfOrAncestorId(other));
}

TEST_F(PlaceFieldsTest, TaskChainsOnAPlace) {
    CTask* a = TaskOn(floor, L"A");
    EXPECT_EQ(floor->GetFirstTask(), a);  // one task, unchained
    CTask* loose = TaskOn(floor, L"Loose");
    EXPECT_EQ(floor->GetFirstTask(), nullptr);  // two unchained tasks
    CTask* b = TaskOn(floor, L"B");
    CTask* c = TaskOn(floor, L"C");
    // Chain c -> a -> b, in another order than the outline.
    c->PlaceSucc = a;
    a->PlacePred = c;
    a->PlaceSucc = b;
    b->PlacePred = a;
    CTask* below = TaskOn(other, L"Below");
    CBaseDataPtrArray list;
    floor->CollectTasks(DataType::Task, list, false);
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list[0], c);
    EXPECT_EQ(list[1], a);
    EXPECT_EQ(list[2], b);
    EXPECT_EQ(list[3], loose);
    EXPECT_EQ(floor->GetFirstTask(), c);
    EXPECT_EQ(floor->GetLastTask(), b);

    site->CollectTasks(DataType::Task, list, true);
    EXPECT_EQ(list.GetSize(), 5);
    EXPECT_TRUE(list.Contains(below));
    floor->CollectTasks(DataType::Place, list, false);
    EXPECT_TRUE(list.IsEmpty());

    // A damaged chain that loops ends.
    b->PlaceSucc = c;
    c->PlacePred = b;
    floor->CollectTasks(DataType::Task, list, false);
    EXPECT_EQ(list.GetSize(), 4);
    EXPECT_EQ(floor->GetFirstTask(), nullptr);
}

TEST_F(PlaceFieldsTest, TaskCountsAndRegisterValues) {
    TaskOn(floor, L"A");
    TaskOn(floor, L"B");
    TaskOn(other, L"C");
    EXPECT_EQ(Text(floor, 340), L"2");
    EXPECT_EQ(Text(site, 340), L"0");

    floor->Number[4].SetValue(5);
    floor->Plan.Amount = 3;
    floor->CommCost.Value = 8;
    floor->Tgt.CostAll = 9;
    floor->ClearRegisterValues();
    EXPECT_DOUBLE_EQ(floor->Number[4].Value, 0);
    EXPECT_DOUBLE_EQ(floor->Plan.Amount, 0);
    EXPECT_DOUBLE_EQ(floor->CommCost.Value, 0);
    EXPECT_DOUBLE_EQ(floor->Tgt.CostAll, 0);
}

}  // namespace
}  // namespace lumora::test
