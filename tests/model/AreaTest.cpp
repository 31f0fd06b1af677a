// Areas: the element and its record, the area list (archive form across
// revisions, merge loads, copies, removal, deletion, insertion), the
// catalogue, field texts and setters, the area's own scheduling, progress
// and sums from its assignments, and its tooltips, labels and period values.
#include <gtest/gtest.h>

#include <cmath>

#include <map>
#include <sstream>

#include "ArchiveFixture.h"
#include "TaskFixture.h"
#include "model/schedule/places/Area.h"
#include "model/core/StoredTime.h"
#include "model/records/DateKind.h"
#include "model/records/FieldDef.h"
#include "model/records/IdText.h"
#include "model/records/Filter.h"
#include "model/core/Globals.h"
#include "model/schedule/resources/Res.h"
#include "model/records/TimeValue.h"
#include "model/records/archive/VexoArchive.h"
#include "model/options/VexoData.h"

namespace lumora::test {
namespace {

// March 2024: the 4th is a Monday; the calendar works 08:00 to 16:00.
TimeValue Mar(int day, int hour = 0) { return TIME::MakeTime(2024, 3, day, hour, 0, 0); }
constexpr int64_t kDay = 28800;

const wchar_t* const kAreaExportNames =
    L"1 ID, 9 UniqueID, 10 Hier, 11 IsMaster, 12 HierLevel, 13 Code, 14 Name, 15 Unit, 16 TaskMemo, 17 Bar, "
    L"18 Font, 19 Line, 20 ALAP, 21 Schedule, 22 SumAmounts, 23 Place, 24 Predecessors, 25 Successors, "
    L"26 CommCost, 27 TaskCurrency, 28 LateStart, 29 LateFinish, 30 MustStart, 31 MustFinish, 32 StartNoEarlier, "
    L"33 StartNoLater, 34 FinishNoEarlier, 35 FinishNoLater, 36 StartAlarm, 37 FinishAlarm, 38 FreeFloat, "
    L"39 TotalFloat, 40 ActDurPct, 41 ActCostPct, 42 ActIncomePct, 43 ActProfitPct, 44 ActHourPct, "
    L"45 ActAmountPct, 46 CommCostPct, 47 EarlyStart, 48 EarlyFinish, 49 PlanAmount, 50 PlanDayCapac, "
    L"51 PlanHourCapac, 52 PlanDur, 53 PlanCostAll, 54 PlanCostTask, 55 PlanCostSubTask, 56 PlanCostRes, "
    L"67 PlanIncomeAll, 68 PlanIncomeTask, 69 PlanIncomeSubTask, 70 PlanIncomeRes, 81 PlanProfit, "
    L"82 PlanUnitCost, 83 PlanHourCost, 84 PlanHour, 85 PlanUnitHour, 86 ActStart, 87 ActFinish, 88 ActAmount, "
    L"89 ActDayCapac, 90 ActHourCapac, 91 ActDur, 92 ActCostAll, 93 ActCostTask, 94 ActCostSubTask, "
    L"95 ActCostRes, 106 ActIncomeAll, 107 ActIncomeTask, 108 ActIncomeSubTask, 109 ActIncomeRes, 120 ActProfit, "
    L"121 ActUnitCost, 122 ActHourCost, 123 ActHour, 124 ActUnitHour, 164 TgtStart, 165 TgtFinish, 166 TgtAmount, "
    L"167 TgtDayCapac, 168 TgtHourCapac, 169 TgtDur, 170 TgtCostAll, 171 TgtCostTask, 172 TgtCostSubTask, "
    L"173 TgtCostRes, 184 TgtIncomeAll, 185 TgtIncomeTask, 186 TgtIncomeSubTask, 187 TgtIncomeRes, 198 TgtProfit, "
    L"199 TgtUnitCost, 200 TgtHourCost, 201 TgtHour, 202 TgtUnitHour, 203-232 Text1-Text30, "
    L"233-262 Number1-Number30, 263-326 Bool1-Bool64, 327 ActMoment, 328 Symbol, 330 Place1, 331 Place2, "
    L"332 Place3, 333 PlaceName1, 334 PlaceName2, 335 PlaceName3, 336 BarText, 337 PlaceText, 338 MapData, "
    L"339 Address1, 340 Address2, 341 Master, 342 Level1, 343 Level2, 344 Level3, 345 Level4, 346 Level5, "
    L"347 ActTaskCostPct, 348 ActTaskIncomePct, 349 StartVariance, 350 FinishVariance, 351 AmountVariance, "
    L"352 DurVariance, 353 CostVariance, 354 IncomeVariance, 355 ProfitVariance, 356 HourVariance, "
    L"357 DirectUnitCost, 358-367 Start1-Start10, 368-377 Finish1-Finish10, 378 Place4, 379 Place5, 380 Place6, "
    L"381 PlaceName4, 382 PlaceName5, 383 PlaceName6, 384 Finished, 385 RATU";

std::map<int, std::wstring> Expected(const wchar_t* list) {
    std::map<int, std::wstring> names;
    std::wstringstream in(list);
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
        const size_t digits = name.find_first_of(L"0123456789");
        const int n0 = std::stoi(name.substr(digits));
        for (int i = first; i <= last; ++i) names[i] = name.substr(0, digits) + std::to_wstring(n0 + i - first);
    }
    return names;
}

class AreaTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        Options().HideZeroValues = false;
        site = AddPlace(1, L"S");
        site->Name = L"Site";
        hall = AddPlace(2, L"H", site);
        hall->Name = L"Hall";
        doc.GetPlaceArray().RenumberOutline();
        // The project's span starts before the areas of the tests.
        project->SummaryTask.OverallStart = Mar(1, 8);
    }
    void TearDown() override { Options() = CVexoData(); }

    CAreaArray& areas() { return doc.Areas(); }
    CArea* AddArea(const std::wstring& name, CArea* parent = nullptr, const std::wstring& code = L"") {
        auto* a = static_cast<CArea*>(areas().NewElement());
        a->Name = name;
        a->Code = code;
        a->Parent = parent;
        areas().Insert(a, nullptr, parent ? nullptr : static_cast<CBaseHier*>(areas().GetLastRoot()), false);
        areas().RenumberOutline();
        return a;
    }
    CFieldDef Def(int f) {
        CFieldDef d;
        areas().GetFieldDef(f, &d);
        return d;
    }
    bool Set(CArea* a, int field, const std::wstring& text) {
        std::wstring t = text;
        return a->SetFieldText(field, t);
    }
    // Saves the list through the archive of the second revision stream, as
    // the document does, and loads it into another document's list.
    Image SaveList(int revision) {
        return SaveImage(revision, [&](CVexoArchive& ar) { areas().SerializeAll(*ar.GetLink(CVexoArchive::Rev200)); });
    }
    void LoadList(const Image& img, CAreaArray& into) {
        LoadImage(img, [&](CVexoArchive& ar) {
            ASSERT_NE(ar.GetLink(CVexoArchive::Rev200), nullptr);
            into.SerializeAll(*ar.GetLink(CVexoArchive::Rev200));
        });
    }

    CPlace* site = nullptr;
    CPlace* hall = nullptr;
};

// --- The element ---

// An area scheduled late draws from its late dates until its actuals hold
// them: a started area's finish is its late finish, not an empty actual.
TEST_F(AreaTest, ALateAreaTakesItsActualDatesOnlyOnceTheyAreKept) {
    CArea a;
    a.ALAP = true;
    a.Plan.Start = Mar(4, 8);
    a.Plan.Finish = Mar(5, 16);
    a.LateStart = Mar(9, 8);
    a.LateFinish = Mar(10, 16);
    struct Case {
        TimeValue actStart, actFinish, start, finish;
    };
    const Case cases[] = {
        {0, 0, Mar(9, 8), Mar(10, 16)},
        {Mar(6, 8), 0, Mar(6, 8), Mar(10, 16)},
        {Mar(6, 8), Mar(7, 16), Mar(6, 8), Mar(7, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actFinish);
        a.Act.Start = c.actStart;
        a.Act.Finish = c.actFinish;
        EXPECT_EQ(a.GetStartOrFinish(DateKind::PlanStart), c.start);
        EXPECT_EQ(a.GetStartOrFinish(DateKind::PlanFinish), c.finish);
    }
}

TEST_F(AreaTest, NewAreaDefaultsAndCopy) {
    CArea a;
    EXPECT_TRUE(a.BarText);
    EXPECT_TRUE(a.SumAmounts);
    EXPECT_EQ(a.Plan.Dur, 288000);
    EXPECT_EQ(a.PlaceId, -1);
    EXPECT_FLOAT_EQ(a.Line.Width, 3.0f);
    EXPECT_EQ(a.Line.Color, 0xFF000000u);
    a.Plan.Start = Mar(4, 8);
    a.Plan.Finish = Mar(5, 16);
    EXPECT_EQ(a.GetStart(), Mar(4, 8));
    EXPECT_EQ(a.GetFinish(), Mar(5, 16));
    EXPECT_EQ(a.SetEmptyRows(-3), 0);
    EXPECT_EQ(a.GetTypeCode(), DataType::Area);

    CArea* src = AddArea(L"Zone", nullptr, L"  Z1 ");
    src->Text[4] = L"t5";
    src->Number[7].SetValue(8);
    src->FreeFloat = CPeriod(100);
    src->ActDurPct.SetValue(40);
    src->RATU = L"R";
    src->LinkPlace(hall);
    src->Plan.CostTask = 12;
    CArea copy;
    copy.Copy(*src);
    EXPECT_EQ(copy.Code, L"Z1");
    EXPECT_EQ(copy.Text[4], L"t5");
    EXPECT_DOUBLE_EQ(copy.Number[7].Value, 8);
    EXPECT_DOUBLE_EQ(copy.Plan.CostTask, 12);
    EXPECT_EQ(copy.PlaceId, hall->Id);
    EXPECT_EQ(copy.FreeFloat.Seconds, 0);      // not copied
    EXPECT_DOUBLE_EQ(copy.ActDurPct.Value, 0);  // not copied
    EXPECT_TRUE(copy.RATU.empty());
}

// A style field copies that one style from another element, an area or a
// place, and leaves the others as they were.
TEST_F(AreaTest, StylesAreCopiedOneFieldAtATime) {
    CArea* area = AddArea(L"From");
    for (CBaseData* from : {static_cast<CBaseData*>(area), static_cast<CBaseData*>(hall)}) {
        from->FillForWrite().SetColor(0xFF010203u);
        from->GetFillStyle()->SetColor(0xFF040506u);
        from->GetTextStyle()->Size = 17;
        from->GetLineStyle()->Width = 4;
    }
    area->Symbol.Shape = 5;
    struct Case {
        int field;
        bool fill, bar, font, line, symbol;
    } cases[] = {
        {BaseField::BGStyle, true, false, false, false, false}, {CArea::BarField, false, true, false, false, false},
        {CArea::FontField, false, false, true, false, false},   {CArea::LineField, false, false, false, true, false},
        {CArea::SymbolField, false, false, false, false, true}, {CArea::NameField, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        for (CBaseData* from : {static_cast<CBaseData*>(area), static_cast<CBaseData*>(hall)}) {
            auto expectCopied = [&](auto& to) {
                EXPECT_TRUE(to.CopyStyleFrom(from, c.field));
                EXPECT_EQ(to.Fill().Color2 == 0xFF010203u, c.fill);
                EXPECT_EQ(to.Bar.Color2 == 0xFF040506u, c.bar);
                EXPECT_EQ(to.Font.Size == 17, c.font);
                EXPECT_EQ(to.Line.Width == 4, c.line);
            };
            CArea to;
            expectCopied(to);
            // A place has no symbol to give.
            EXPECT_EQ(to.Symbol.Shape == 5, c.symbol && from == area);
            CPlace place;
            expectCopied(place);
        }
    }
    CArea to;
    EXPECT_TRUE(to.CopyStyleFrom(nullptr, CArea::BarField));
}

// A place named by its id: a number too large for an id names no place
// rather than the one its low bits give.
TEST_F(AreaTest, PlaceIdTextsOutsideTheIdRangeNameNoPlace) {
    struct Case {
        const wchar_t* text;
        int id;
    } cases[] = {{L"1", 1}, {L" 2", 2}, {L"4294967297", -1}, {L"-4294967295", -1}, {L"99999999999999999999", -1}};
    for (const Case& c : cases) EXPECT_EQ(IdOfText(c.text), c.id) << c.text;

    CArea* area = AddArea(L"A");
    CTask* task = AddTask(L"T");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CPlace* expected = c.id == 1 ? site : c.id == 2 ? hall : nullptr;
        TextFormScope exchange(&TextForm::Numeric, true);
        EXPECT_TRUE(Set(area, CArea::PlaceField, c.text));
        EXPECT_EQ(area->GetPlace(), expected);
        const std::wstring text = c.text;
        task->SetPlaceFromText(&text, true);
        EXPECT_EQ(task->PlaceCache, expected);
    }
}

TEST_F(AreaTest, PlaceLinkRelationsAndFilters) {
    CArea* a = AddArea(L"Zone");
    EXPECT_TRUE(Set(a, CArea::PlaceField, L"Site>Hall"));
    EXPECT_EQ(a->GetPlace(), hall);
    EXPECT_EQ(a->PlaceName, L"Hall");
    Set(a, CArea::PlaceField, L"s");  // by code, without case
    EXPECT_EQ(a->GetPlace(), site);
    Set(a, CArea::PlaceField, L"nowhere");
    EXPECT_EQ(a->GetPlace(), nullptr);
    EXPECT_EQ(a->PlaceId, -1);
    {
        TextFormScope exchange(&TextForm::Exchange, true);
        Set(a, CArea::PlaceField, L"2");
        EXPECT_EQ(a->GetPlace(), hall);
        EXPECT_EQ(a->FieldText(CArea::PlaceField), L"2");
    }
    EXPECT_EQ(a->FieldText(CArea::PlaceField), L"Site>Hall");

    EXPECT_TRUE(a->IsRelatedTo(DataType::Place, site, 0, 0));  // a place below the site
    EXPECT_TRUE(a->IsRelatedTo(DataType::Place, hall, 0, 0));
    EXPECT_FALSE(a->IsRelatedTo(DataType::Place, nullptr, 0, 0));
    EXPECT_TRUE(a->IsRelatedTo(DataType::Project, project, 0, 0));
    CArea* child = AddArea(L"Part", a);
    EXPECT_TRUE(child->IsRelatedTo(DataType::Task, a, 0, 0));
    EXPECT_FALSE(a->IsRelatedTo(DataType::Task, child, 0, 0));

    CQFilter below;
    below.Operator = 15;
    below.Number = a->Id;
    EXPECT_TRUE(child->MatchesCondition(&below));
    EXPECT_TRUE(a->MatchesCondition(&below));
    below.Number = child->Id;
    EXPECT_FALSE(a->MatchesCondition(&below));

    a->Text[1] = L"Wet";
    std::vector<CVexoFieldFilter> values{{0, 1, L"dry"}, {0, 1, L"WET"}, {3, 1, L"ignored"}};
    EXPECT_TRUE(a->MatchesTextValues(values));
    values.push_back({0, 2, L"x"});
    EXPECT_FALSE(a->MatchesTextValues(values));
    EXPECT_TRUE(a->MatchesTextValues({}));
}

TEST_F(AreaTest, ShiftDates) {
    CArea* a = AddArea(L"Zone");
    struct Case {
        int64_t delta;
        TimeValue must;
    };
    // From Monday 08:00: a third of the shift in working time, or the
    // shift itself snapped to working time from a week on.
    const Case cases[] = {{604799, 0}, {604800, 0}, {-4, 0}};
    for (const Case& c : cases) {
        a->Plan.Start = Mar(5, 8);
        a->MustFinish = 0;
        a->ShiftDates(c.delta);
        CCalendar* cal = a->GetCalendar();
        const TimeValue expected = std::llabs(c.delta) >= 604800 ? cal->AddWorkTime(Mar(5, 8) + c.delta, 0)
                                                                 : cal->AddWorkTime(Mar(5, 8), c.delta / 3);
        EXPECT_EQ(a->MustStart, expected) << c.delta;
    }
    a->Plan.Start = Mar(5, 8);
    a->ShiftDates(-4);
    EXPECT_EQ(a->MustStart, Mar(4, 16) - 1);  // one working second back
}

// --- Catalogue ---

TEST_F(AreaTest, CatalogueNamesRowsAndLastStep) {
    const auto expected = Expected(kAreaExportNames);
    ASSERT_EQ(areas().GetFieldCount(), 386);
    for (int i = 1; i < 386; ++i) {
        if (i >= 2 && i <= 8) continue;  // the base fields
        auto it = expected.find(i);
        EXPECT_EQ(Def(i).CodeName, it == expected.end() ? std::wstring() : it->second) << "field " << i;
    }
    EXPECT_EQ(Def(358).Caption, LoadResString(42) + L"1");
    EXPECT_EQ(Def(358).ProjectXmlName, L"Start1");
    EXPECT_EQ(Def(47).ProjectXmlName, L"EarlyStart");
    EXPECT_EQ(Def(47).Position, 1);
    EXPECT_EQ(Def(86).ModelExchangeName, L"Begin");
    EXPECT_EQ(Def(385).Caption, L"RATU");
    EXPECT_EQ(Def(23).ModelExchangeName, L"LocationID");
    EXPECT_EQ(Def(49).Flags & ~FieldBit::Shown, 0x10100207u & ~FieldBit::Shown);
    EXPECT_EQ(Def(127).Flags & ~FieldBit::Shown, 0x10000207u & ~FieldBit::Shown);
    EXPECT_EQ(Def(93).Flags & ~FieldBit::Shown, 0x10100227u & ~FieldBit::Shown);
    EXPECT_EQ(Def(203).Flags & ~FieldBit::Shown, 0x10800013u & ~FieldBit::Shown);
    EXPECT_EQ(Def(14).TextLength, 4095);

    const CFieldDef none = Def(329);
    EXPECT_EQ(none.CaptionId, -1);
    EXPECT_TRUE(none.CodeName.empty());
    EXPECT_EQ(none.Group, 0);
    EXPECT_EQ(Def(21).Flags & FieldBit::Shown, 0u);  // never available

    areas().Formulas[14] = L"[13]";
    areas().Formulas[263] = L"1";
    EXPECT_EQ(Def(14).Flags, 0x10002116u);
    EXPECT_EQ(Def(14).Group, 13);
    EXPECT_EQ(Def(263).Flags, 0x90000206u);
    areas().Formulas[14].clear();
    areas().Formulas[263].clear();
    areas().SetFieldDecimals(49, 20);
    EXPECT_EQ(Def(49).Decimals, 16);
    areas().FieldInts1[47] = 7;
    EXPECT_EQ(Def(47).FieldInt1, 7);
    EXPECT_EQ(areas().GetValueCount(203), 0);
    EXPECT_EQ(areas().GetValueCount(20), 2);
    EXPECT_EQ(areas().GetValueCount(23), 2);
    std::wstring text;
    EXPECT_TRUE(areas().GetValueText(23, 1, text));
    EXPECT_EQ(text, L"Site>Hall");
    areas().GetFieldDef(14, nullptr);
}

// --- The list ---

TEST_F(AreaTest, ListRoundTripsAcrossRevisions) {
    CArea* top = AddArea(L"Top", nullptr, L"T");
    CArea* child = AddArea(L"Child", top, L"C");
    child->LinkPlace(hall);
    child->DirectUnitCost.Value = 4.5;
    child->Start[2] = Mar(6, 8);
    child->RATU = L"ratu";
    child->Number[3].SetValue(9);
    child->SetBool(40, true);
    top->FreeFloat.Seconds = int64_t(5000000000);
    areas().Formulas[233] = L"[234]*2";
    areas().SourceFields[235] = 6013;
    areas().LockedFields.push_back(17);
    areas().UserFieldNames[204] = L"Colour";

    struct Case {
        int revision;
        bool formulas, columns, index, extra;
    };
    // Up to revision 236 a loader gives this list's archive no first link:
    // the items that ride on it are not written then.
    const Case cases[] = {{200, false, false, false, false}, {207, false, true, false, false},
                          {215, false, true, true, false},   {217, false, true, true, false},
                          {218, true, true, true, false},    {406, true, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revision);
        const Image img = SaveList(c.revision);
        CNotesDoc other;
        other.AddProject(new CProject);
        auto* place = static_cast<CPlace*>(other.GetPlaceArray().NewElement());
        place->Id = hall->Id;
        other.GetPlaceArray().AppendRoot(place);
        LoadList(img, other.Areas());
        CAreaArray& back = other.Areas();
        ASSERT_EQ(back.GetSize(), 2);
        auto* t = static_cast<CArea*>(back.FirstRoot.get());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Name, L"Top");
        ASSERT_NE(t->FirstChildArea(), nullptr);
        CArea* ch = t->FirstChildArea();
        EXPECT_EQ(ch->PlaceId, hall->Id);
        EXPECT_EQ(ch->PlacePtr, place);
        EXPECT_DOUBLE_EQ(ch->Number[3].Value, 9);
        EXPECT_TRUE(ch->GetBool(40));
        EXPECT_EQ(t->FreeFloat.Seconds, MaxDuration);
        EXPECT_EQ(top->FreeFloat.Seconds, MaxDuration);
        EXPECT_EQ(ch->DirectUnitCost.Value, c.extra ? 4.5 : 0.0);
        EXPECT_EQ(ch->Start[2], c.extra ? Mar(6, 8) : 0);
        EXPECT_EQ(ch->RATU, c.extra ? L"ratu" : L"");
        EXPECT_EQ(back.UserFieldNames[204], L"Colour");
        EXPECT_EQ(back.Formulas[233], c.formulas ? L"[234]*2" : L"");
        EXPECT_EQ(back.GetOrderIndex(235), c.columns ? 6013 : -1);
        EXPECT_EQ(back.LockedFields.size(), c.index ? 1u : 0u);
    }

    // A list whose numbers are all 0 writes only the zero mask.
    child->Number[3].SetValue(0);
    const Image zero = SaveList(406);
    child->Number[3].SetValue(9);
    EXPECT_LT(zero.Stream(CVexoArchive::Rev200).size(), SaveList(406).Stream(CVexoArchive::Rev200).size());
}

TEST_F(AreaTest, OldAreaRecordsAndSurplusFields) {
    CArea* a = AddArea(L"Old");
    a->Number[0].SetValue(1.5);
    a->SetBool(3, true);
    a->ActMoment = Mar(5, 8);
    // Revision 44 writes all thirty numbers and one byte per flag; the
    // element alone, through one archive.
    auto set = CVexoArchiveSet::ForSave(44);
    a->Serialize(set->Main());
    EXPECT_GE(set->Main().Bytes().size(), 30u * 8u + 64u);
    CVexoArchive in(set->Main().Bytes());
    in.SetRevision(44);
    CArea back;
    back.Serialize(in);
    EXPECT_DOUBLE_EQ(back.Number[0].Value, 1.5);
    EXPECT_TRUE(back.GetBool(3));
    EXPECT_EQ(back.ActMoment, Mar(5, 8));
    EXPECT_EQ(in.Remaining(), 0u);

    // A short raw block raises the end-of-file error.
    auto cut = CVexoArchiveSet::ForSave(406);
    a->Serialize(cut->Main());
    std::vector<uint8_t> bytes = cut->Main().Bytes();
    CVexoArchive shortIn(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 200));
    shortIn.SetRevision(406);
    CArea broken;
    EXPECT_THROW(broken.Serialize(shortIn), CArchiveException);
}

TEST_F(AreaTest, MergeLoadKeepsUncodedAreas) {
    AddArea(L"A", nullptr, L"a1");
    AddArea(L"B", nullptr, L"A1");
    AddArea(L"C");
    AddArea(L"D");
    const Image img = SaveList(406);
    CNotesDoc other;
    other.AddProject(new CProject);
    auto* present = static_cast<CArea*>(other.Areas().NewElement());
    present->Code = L"D9";
    other.Areas().AppendRoot(present);
    other.MergeLoad = true;
    LoadList(img, other.Areas());
    // A1 differs from a1 only in case; the two areas without a code stay.
    std::vector<std::wstring> names;
    for (CBaseData* d : other.Areas()) names.push_back(static_cast<CArea*>(d)->Name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"", L"A", L"C", L"D"}));
}

TEST_F(AreaTest, StoredCaptionsAndTheShiftKey) {
    AddArea(L"A");
    areas().UserFieldNames[13] = Def(13).GetCaption();  // the default caption
    areas().UserFieldNames[204] = L"Colour";
    const Image img = SaveList(406);
    CNotesDoc other;
    other.AddProject(new CProject);
    LoadList(img, other.Areas());
    EXPECT_TRUE(other.Areas().UserFieldNames[13].empty());
    EXPECT_EQ(other.Areas().UserFieldNames[204], L"Colour");
    ScriptedMessageHost held;
    held.shiftDown = true;
    CNotesDoc third;
    third.AddProject(new CProject);
    LoadImage(img, [&](CVexoArchive& ar) { third.Areas().SerializeAll(*ar.GetLink(CVexoArchive::Rev200)); }, false,
              false);
    EXPECT_TRUE(third.Areas().UserFieldNames[204].empty());
}

TEST_F(AreaTest, CopyRemoveDeleteAndInsert) {
    CArea* a = AddArea(L"A");
    CArea* a1 = AddArea(L"A1", a);
    AddArea(L"A11", a1);
    CArea* b = AddArea(L"B");
    CArea* copy = areas().CopyItem(a, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(a->NextArea(), copy);
    EXPECT_EQ(copy->NextArea(), b);
    ASSERT_NE(copy->FirstChildArea(), nullptr);
    EXPECT_EQ(copy->FirstChildArea()->Name, L"A1");
    ASSERT_NE(copy->FirstChildArea()->FirstChildArea(), nullptr);
    EXPECT_NE(copy->Id, a->Id);
    EXPECT_EQ(areas().GetSize(), 7);

    EXPECT_FALSE(areas().CanMoveItem(b, a1, nullptr));
    EXPECT_TRUE(areas().CanMoveItem(a, a1, nullptr));
    doc.ServerDocument = true;
    a1->SetQumoId(L"q");
    EXPECT_FALSE(areas().CanMoveItem(a, a1, nullptr));
    doc.ServerDocument = false;

    // A protected area stays; removing the first root leaves a valid one.
    b->Flags |= CBaseData::FlagKeep;
    EXPECT_FALSE(areas().DeleteItem(b));
    EXPECT_GE(areas().IndexOf(b), 0);
    EXPECT_TRUE(areas().DeleteItem(a));
    EXPECT_EQ(areas().FirstRoot.get(), copy);
    EXPECT_EQ(areas().GetSize(), 4);
    areas().RemoveItem(copy, false);
    EXPECT_EQ(areas().FirstRoot.get(), b);
    delete copy;
    EXPECT_EQ(areas().GetSize(), 1);

    areas().DeferDeletion = true;
    b->Flags = 0;
    EXPECT_TRUE(areas().DeleteItem(b));
    EXPECT_TRUE(b->Deleted);
    EXPECT_EQ(areas().GetSize(), 1);
    areas().DeferDeletion = false;

    // Inserted at the status date: 0 leaves the dates and clears MustStart.
    auto* n = static_cast<CArea*>(areas().NewElement());
    n->MustStart = Mar(4, 8);
    n->Plan.Start = Mar(4, 8);
    project->StatusTime = 0;
    areas().InsertItem(n, nullptr, nullptr, false, true);
    EXPECT_EQ(n->MustStart, 0);
    EXPECT_EQ(n->Plan.Start, Mar(4, 8));
    auto* m = static_cast<CArea*>(areas().NewElement());
    project->StatusTime = Mar(9, 12);  // a Saturday
    areas().InsertItem(m, nullptr, nullptr, false, true);
    EXPECT_EQ(m->MustStart, Mar(11, 8));
    EXPECT_EQ(m->Plan.Start, Mar(11, 8));
    EXPECT_EQ(areas().GetSize(), 3);
}

TEST_F(AreaTest, RelationalTableStatements) {
    std::wstring create;
    areas().GetCreateTableSql(create);
    EXPECT_EQ(create.rfind(L"CREATE TABLE [Areas] (ID INTEGER NOT NULL", 0), 0u) << create;
    const auto statements = areas().CreateTableStatements();
    ASSERT_GT(statements.size(), 100u);
    EXPECT_EQ(statements[0].rfind(L"CREATE TABLE [Areas] (ID INTEGER NULL", 0), 0u);
    auto has = [&](const std::wstring& s) { return std::find(statements.begin(), statements.end(), s) != statements.end(); };
    EXPECT_TRUE(has(L"ALTER TABLE [Areas] ADD [EarlyStart] TIMESTAMP NULL"));
    EXPECT_TRUE(has(L"ALTER TABLE [Areas] ADD [PlanAmount] FLOAT NULL"));
    EXPECT_TRUE(has(L"ALTER TABLE [Areas] ADD [Name] VARCHAR(MAX) NULL"));
    EXPECT_TRUE(has(L"ALTER TABLE [Areas] ADD [Code] VARCHAR (255) NULL"));
}

// --- Scheduling and progress ---

TEST_F(AreaTest, LeafScheduling) {
    CArea* a = AddArea(L"A");
    a->Plan.Start = Mar(4, 8);
    a->Plan.Dur = 2 * kDay;
    a->Schedule();
    EXPECT_EQ(a->Plan.Finish, Mar(5, 16));

    // The actual duration equal to the plan finishes the area.
    a->Act.Start = Mar(4, 8);
    a->Act.Dur = 2 * kDay;
    a->MustFinish = Mar(8, 16);
    a->Schedule();
    EXPECT_EQ(a->Act.Finish, Mar(5, 16));
    EXPECT_EQ(a->ActMoment, Mar(5, 16));
    EXPECT_EQ(a->MustFinish, 0);

    // A zero plan without progress percentage loses its progress.
    CArea* z = AddArea(L"Z");
    z->Plan.Start = Mar(4, 8);
    z->Plan.Dur = 0;
    z->Act.Start = Mar(4, 8);
    z->Act.Dur = 0;
    z->ActMoment = Mar(4, 9);
    z->Schedule();
    EXPECT_EQ(z->Act.Start, 0);
    EXPECT_EQ(z->ActMoment, 0);

    // A leaf never moves earlier through SetStart; a summary does.
    CArea* l = AddArea(L"L");
    l->Plan.Start = Mar(6, 8);
    l->SetStart(Mar(5, 8));
    EXPECT_EQ(l->Plan.Start, Mar(6, 8));

    // The must start of a leaf place wins over the area's own.
    CArea* p = AddArea(L"P");
    p->LinkPlace(hall);
    p->MustStart = Mar(12, 8);
    hall->MustStart = Mar(13, 8);
    EXPECT_EQ(p->GetMustStart(), Mar(13, 8));
    p->Schedule();
    EXPECT_EQ(p->Plan.Start, Mar(13, 8));
    hall->MustStart = 0;
    EXPECT_EQ(p->GetMustStart(), Mar(12, 8));
}

TEST_F(AreaTest, SummaryRollUpAndProgress) {
    CArea* top = AddArea(L"Top");
    CArea* c1 = AddArea(L"C1", top);
    CArea* c2 = AddArea(L"C2", top);
    c1->Plan.Start = Mar(4, 8);
    c1->Plan.Finish = Mar(5, 16);
    c1->Plan.Dur = 2 * kDay;
    c2->Plan.Start = Mar(6, 8);
    c2->Plan.Finish = Mar(8, 16);
    c2->Plan.Dur = 3 * kDay;
    top->RollUpDates();
    EXPECT_EQ(top->Plan.Start, Mar(4, 8));
    EXPECT_EQ(top->Plan.Finish, Mar(8, 16));
    EXPECT_DOUBLE_EQ(top->ActDurPct.Value, 0);
    c1->Plan.Dur = c2->Plan.Dur = 0;
    top->RollUpDates();
    EXPECT_DOUBLE_EQ(top->ActDurPct.Value, 100);

    // Progress: a fraction above 1 counts as 1, below 0 as 0.
    CArea* leaf = AddArea(L"Leaf");
    leaf->Plan.Start = Mar(4, 8);
    leaf->Plan.Dur = 2 * kDay;
    leaf->Schedule();
    leaf->Plan.Amount = 10;
    leaf->Plan.Hour = 20;
    leaf->SetProgress(1.5, false);
    EXPECT_DOUBLE_EQ(leaf->ActDurPct.Value, 100);
    EXPECT_DOUBLE_EQ(leaf->Act.Amount, 10);
    EXPECT_EQ(leaf->Act.Finish, leaf->Plan.Finish);
    leaf->SetProgress(-1, false);
    EXPECT_EQ(leaf->Act.Start, 0);
    EXPECT_DOUBLE_EQ(leaf->ActDurPct.Value, 0);
    // Keep values: the amounts stay, the duration follows.
    leaf->Act.Amount = 3;
    leaf->SetProgress(0.5, true);
    EXPECT_DOUBLE_EQ(leaf->Act.Amount, 3);
    EXPECT_EQ(leaf->Act.Dur, kDay);
    EXPECT_DOUBLE_EQ(leaf->ActDurPct.Value, 50);
}

TEST_F(AreaTest, AssignmentsGiveHoursAndCostsByClass) {
    CArea* a = AddArea(L"A");
    a->Plan.Start = Mar(4, 8);
    a->Plan.Dur = 2 * kDay;
    CRes* r = AddAssignment(nullptr);
    r->CostType = 12;  // outside the classes: class 0
    r->CalcHours = HourMode::SumHoursToTask;
    r->CalcDur = AmountMode::TasksDur;
    r->SolidHours = true;
    a->AttachAssignment(r);
    EXPECT_EQ(r->Area, a);
    EXPECT_EQ(a->CountAssignments(), 1);
    a->Schedule();
    EXPECT_EQ(r->Plan.Start, a->Plan.Start);
    EXPECT_EQ(r->Plan.Finish, a->Plan.Finish);
    r->Plan.Cost = 300;
    r->Plan.Hour = 16;
    r->SolidCost = true;
    a->SumCosts();
    EXPECT_DOUBLE_EQ(a->Plan.CostRes, ValueOrZero(r->Plan.Cost));
    EXPECT_DOUBLE_EQ(a->Plan.CostType[0], ValueOrZero(r->Plan.Cost));
    a->SumHours();
    EXPECT_DOUBLE_EQ(a->Plan.Hour, ValueOrZero(r->Plan.Hour));

    // A chain that loops ends.
    CRes* s = AddAssignment(nullptr);
    a->AttachAssignment(s);
    s->Next = r;
    EXPECT_EQ(a->CountAssignments(), 2);
    a->DetachAssignment(s);
    EXPECT_EQ(s->Area, nullptr);
    EXPECT_EQ(a->CountAssignments(), 1);
}

// --- Field texts and setters ---

TEST_F(AreaTest, FieldTexts) {
    CArea* top = AddArea(L"Top", nullptr, L"T");
    CArea* leaf = AddArea(L"Leaf", top, L"L");
    leaf->LinkPlace(hall);
    leaf->Act.Start = Mar(4, 8);
    leaf->LateStart = Mar(6, 8);
    leaf->Plan.CostTask = 0;
    leaf->Tgt.Start = Mar(4, 8);
    leaf->Plan.Start = Mar(5, 8);
    const std::wstring fmt = areas().DateFormat;
    struct Case {
        CArea* area;
        int field;
        std::wstring text;
    };
    const Case cases[] = {
        {leaf, 28, TIME::Format(Mar(4, 8), fmt)},  // the actual start
        {leaf, 330, L"S"},
        {leaf, 331, L"H"},
        {leaf, 332, L""},
        {leaf, 333, L"Site"},
        {leaf, 341, L"Top"},
        {leaf, 342, L"Top"},
        {leaf, 343, L"Leaf"},
        {leaf, 347, L""},
        {leaf, 20, L""},
        {leaf, 21, L""},
        {leaf, 24, L""},
        {leaf, 27, L""},
        {top, 11, BoolToText(true)},
        {top, 10, L"- 1"},
        {leaf, 22, BoolToText(true)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.area->FieldText(c.field), c.text) << c.field;
    EXPECT_EQ(leaf->GetDateValue(28), Mar(6, 8));
    EXPECT_DOUBLE_EQ(leaf->FieldValue(347), 0);
    // One working day late.
    std::wstring day;
    CPeriod(kDay).FormatIn(day, 0, leaf->GetDurationUnit(), leaf->GetCalendar());
    EXPECT_EQ(leaf->FieldText(349), day);
    leaf->Tgt.Start = 0;
    EXPECT_EQ(leaf->FieldText(349), L"");
    {
        TextFormScope xml(&TextForm::ProjectXml, true);
        leaf->Plan.CostTask = 12.34;
        std::wstring plain;
        leaf->GetFieldTextPlain(54, plain);
        EXPECT_EQ(plain, L"1234");
    }
    // Rolled-up sums: 0 for a sum of exactly 0.
    areas().SetMasterFieldSetting(54, 1);
    leaf->Plan.CostTask = 0;
    std::wstring sum;
    EXPECT_EQ(top->GetFieldText(54, sum), 0);
    leaf->Plan.CostTask = 5;
    EXPECT_EQ(top->GetFieldText(54, sum), 1);

    std::wstring label;
    leaf->GetLabel(label, 10);
    EXPECT_EQ(label.substr(label.size() - 2), L"  ");
    EXPECT_TRUE(areas().OverrideDateFormat.empty());
    std::wstring tip;
    ASSERT_TRUE(leaf->GetFieldComment(162, tip));
    EXPECT_EQ(tip.rfind(L"Plan g: ", 0), 0u);
    // A finished area without planned duration: mode 1 gives 100, -1 gives 0.
    leaf->Plan.Dur = 0;
    leaf->Act.Finish = Mar(4, 9);
    EXPECT_DOUBLE_EQ(leaf->GetProgressRatio(40, 1), 100);
    EXPECT_DOUBLE_EQ(leaf->GetProgressRatio(40, -1), 0);
}

TEST_F(AreaTest, SettingFields) {
    CArea* a = AddArea(L"A");
    a->Plan.Start = Mar(4, 8);
    a->Plan.Dur = 2 * kDay;
    a->Schedule();
    const std::wstring fmt = L"%d.%m.%Y";

    // Plan quantities are not typed; from a number they are stored.
    Set(a, 49, L"10");
    EXPECT_DOUBLE_EQ(a->Plan.Amount, 0);
    a->SetFieldValue(49, 10);
    EXPECT_DOUBLE_EQ(a->Plan.Amount, 10);
    Set(a, 52, L"5");
    EXPECT_EQ(a->Plan.Dur, 2 * kDay);

    // MustStart after a MustFinish, MustFinish at or before the start.
    a->MustFinish = Mar(6, 16);
    a->SetDateValue(30, Mar(7, 8));
    EXPECT_EQ(a->MustStart, 0);
    a->MustStart = Mar(5, 8);
    a->SetDateValue(31, Mar(5, 8));
    EXPECT_EQ(a->MustFinish, Mar(6, 16));
    // A finish typed as a day reads 23:59, then moves to the last working
    // instant.
    a->MustStart = 0;
    Set(a, 31, TIME::Format(Mar(7), fmt));
    EXPECT_EQ(a->MustFinish, Mar(7, 16));
    Set(a, 87, TIME::Format(Mar(7), fmt));
    EXPECT_EQ(a->Act.Finish, Mar(7, 23) + 59 * 60);

    // An empty actual start on a started area: a must start, no progress.
    CArea* s = AddArea(L"S");
    s->Act.Start = Mar(5, 8);
    s->Act.Dur = kDay;
    s->ActMoment = Mar(5, 16);
    Set(s, 86, L"");
    EXPECT_EQ(s->MustStart, Mar(5, 8));
    EXPECT_EQ(s->Act.Start, 0);
    EXPECT_EQ(s->Act.Dur, 0);
    EXPECT_EQ(s->ActMoment, 0);
    // A started area clears MustStart instead of taking one.
    s->Act.Start = Mar(5, 8);
    s->SetDateValue(30, Mar(6, 8));
    EXPECT_EQ(s->MustStart, 0);

    // Spreadsheet day 44927 is 2023-01-01.
    a->SetFieldValue(358, 44927);
    EXPECT_EQ(a->Start[0], TIME::MakeTime(2023, 1, 1));
    // Numbers of an import that are no time an integer holds are taken as
    // stored times are.
    for (double v : {1e300, 9.3e18, HUGE_VAL, 3e6}) {
        a->SetFieldValue(358, v);
        EXPECT_EQ(a->Start[0], kLastStoredTime) << v;
    }
    for (double v : {-1e300, -HUGE_VAL, std::nan(""), 1.0}) {
        a->SetFieldValue(358, v);
        EXPECT_EQ(a->Start[0], 0) << v;
    }

    // ActTaskCostPct 50 of 200.
    a->Plan.CostTask = 200;
    Set(a, 347, L"50");
    EXPECT_DOUBLE_EQ(a->Act.CostTask, 100);
    EXPECT_DOUBLE_EQ(a->Rem.CostTask, 100);

    // Finished typed as yes completes the area.
    Set(a, 384, BoolToText(true));
    EXPECT_DOUBLE_EQ(a->ActDurPct.Value, 100);
    EXPECT_EQ(a->FieldText(384), BoolToText(true));

    // A typed remaining amount: plan = actual + remaining.
    CArea* r = AddArea(L"R");
    r->Plan.Start = Mar(4, 8);
    r->Act.Amount = 4;
    Set(r, 127, L"6");
    EXPECT_DOUBLE_EQ(r->Plan.Amount, 10);
    EXPECT_DOUBLE_EQ(r->Rem.Amount, 6);
    // And a typed remaining duration.
    r->Act.Dur = kDay;
    r->SetFieldValue(130, 2);  // two days
    EXPECT_EQ(r->Plan.Dur, 3 * kDay);

    // A duplicate unique id in another case is refused.
    a->UniqueID = L"U";
    EXPECT_TRUE(Set(r, 9, L"u"));
    EXPECT_TRUE(r->UniqueID.empty());

    // A locked area refuses, an exchange setting of a stored field still
    // stores.
    r->Flags |= CBaseData::FlagLocked;
    EXPECT_FALSE(Set(r, 14, L"Locked"));
    EXPECT_FALSE(r->SetFieldValue(233, 3));
    EXPECT_FALSE(r->SetDateValue(358, Mar(4)));
    EXPECT_EQ(r->Name, L"R");
    std::wstring cost = L"15";
    r->SetFieldTextPlain(54, cost);
    EXPECT_DOUBLE_EQ(r->Plan.CostTask, 15);
    EXPECT_FALSE(r->IsFieldEditable(14));
    EXPECT_FALSE(a->IsFieldEditable(170));
}

TEST_F(AreaTest, CalculatedFieldsAndTypedFormulas) {
    CArea* a = AddArea(L"A");
    a->Plan.Start = Mar(4, 8);
    a->Number[1].SetValue(3);
    a->Number[0].SetValue(99);
    a->Start[0] = Mar(1);
    areas().Formulas[233] = L"[234]*2";       // Number1
    areas().Formulas[358] = L"[47]+3600";     // Start1: an hour after the early start
    std::wstring six;
    CNumber(6).Format(six, areas().GetFieldDecimals(233));
    EXPECT_EQ(a->FieldText(233), six);
    EXPECT_DOUBLE_EQ(a->FieldValue(233), 6);
    EXPECT_EQ(a->GetDateValue(358), Mar(4, 9));
    {
        ValueGuard<bool> off(FormulasOff, true);
        EXPECT_DOUBLE_EQ(a->FieldValue(233), 99);
        EXPECT_EQ(a->GetDateValue(358), Mar(1));
    }
    areas().Formulas[233].clear();
    areas().Formulas[358].clear();

    // "=" before a number: evaluated once, the result stored, the formula
    // dropped; a text field keeps the text as typed.
    EXPECT_TRUE(Set(a, 54, L"=2*3"));
    EXPECT_DOUBLE_EQ(a->Plan.CostTask, 6);
    EXPECT_TRUE(Set(a, 233, L"=[Number 2]+0.5"));
    EXPECT_DOUBLE_EQ(a->Number[0].Value, 3.5);
    EXPECT_TRUE(Set(a, 203, L"=2*3"));
    EXPECT_EQ(a->Text[0], L"=2*3");
    EXPECT_TRUE(areas().Formulas[54].empty());
}

TEST_F(AreaTest, PeriodValuesAndSums) {
    CArea* top = AddArea(L"Top");
    CArea* a = AddArea(L"A", top);
    CArea* b = AddArea(L"B", top);
    a->Plan.Start = Mar(4, 8);
    a->Plan.Finish = Mar(5, 16);
    a->Plan.Dur = 2 * kDay;
    a->Number[0].SetValue(10);
    b->Plan.Start = Mar(6, 8);
    b->Plan.Finish = Mar(6, 16);
    b->Plan.Dur = kDay;
    b->Number[0].SetValue(4);
    double v = 0;
    EXPECT_DOUBLE_EQ(a->GetPeriodValue(233, v, 0, 0, nullptr), 10);
    EXPECT_DOUBLE_EQ(a->GetPeriodValue(233, v, Mar(4, 8), Mar(4, 16), nullptr), 5);
    EXPECT_DOUBLE_EQ(a->GetPeriodValue(233, v, Mar(11), Mar(12), nullptr), 0);
    CBaseDataPtrArray collected;
    EXPECT_DOUBLE_EQ(top->GetPeriodValue(233, v, Mar(4), Mar(7), &collected), 14);
    EXPECT_EQ(collected.GetSize(), 2);
    EXPECT_EQ(top->GetSumText(13), L"");
    a->Code = L"a";
    b->Code = L"b";
    EXPECT_EQ(top->GetSumText(13), L"a+b");
}

}  // namespace
// An area on a place that is deleted finds no place, not the one that went.
TEST_F(AreaTest, AnAreaLetsGoOfADeletedPlace) {
    CArea* a = AddArea(L"Zone");
    a->LinkPlace(hall);
    ASSERT_EQ(a->GetPlace(), hall);
    doc.GetPlaceArray().RemoveItem(hall, false);
    EXPECT_EQ(a->GetPlace(), nullptr);
}

}  // namespace lumora::test
