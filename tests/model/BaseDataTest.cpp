#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/records/Filter.h"
#include "model/core/Globals.h"
#include "model/records/FieldTextIn.h"
#include "model/core/Time.h"
#include "model/records/ViewPartQuery.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Messages.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/tasks/LinkArray.h"

using namespace lumora;
using namespace lumora::test;

using BaseDataTest = ModelTest;

TEST(BaseDataNew, HasTheDefaultsOfANewObject) {
    CBaseData d;
    EXPECT_EQ(d.Id, 0);
    EXPECT_EQ(d.CalendarId, -1);
    EXPECT_EQ(d.DurationUnit, 0);
    EXPECT_EQ(d.Created, d.Changed);
    EXPECT_NE(d.Created, 0);
    EXPECT_EQ(d.Fill().Kind, 4);
    EXPECT_TRUE(d.HyperLinks().empty());
    EXPECT_TRUE(d.Comments().empty());
    EXPECT_TRUE(d.Properties.empty());
    EXPECT_FLOAT_EQ(d.RowHeight, 18.0f);
    std::wstring label;
    d.GetLabel(label, 0);
    EXPECT_EQ(label, L"0");
    EXPECT_STREQ(d.GetRuntimeClassName(), "CBaseData");
}

TEST_F(BaseDataTest, DurationUnitFallsBackToTheProjects) {
    project->DurationUnit = 3;
    CTestItem* a = items.AddItem();
    EXPECT_EQ(a->GetDurationUnit(), 3);
    a->DurationUnit = 5;
    EXPECT_EQ(a->GetDurationUnit(), 5);
    CBaseData loose;
    EXPECT_EQ(loose.GetDurationUnit(), 0);
}

TEST_F(BaseDataTest, DurationUnitFromText) {
    CTestItem* a = items.AddItem();
    struct Case {
        bool numeric;
        const wchar_t* text;
        int unit;
    } cases[] = {{false, L"h", 3}, {false, L"min", 2}, {false, L"Default", 0}, {false, L"hours", 4},
                 {false, L"H", 4}, {true, L"9", 4},     {true, L"2", 2},         {true, L"-1", 4}};
    for (const auto& c : cases) {
        TextFormScope g(&TextForm::Numeric, c.numeric);
        a->DurationUnit = 1;
        a->SetText(BaseField::DurUnit, c.text);
        EXPECT_EQ(a->DurationUnit, c.unit) << c.text;
    }
    a->DurationUnit = 9;
    EXPECT_EQ(a->FieldText(BaseField::DurUnit), L"d");
    {
        TextFormScope g(&TextForm::Numeric, true);
        a->DurationUnit = 6;
        EXPECT_EQ(a->FieldText(BaseField::DurUnit), L"6");
    }
    // The form handed to the call, not the caller's, and the caller's after.
    {
        const TextForm numbers = TextMode->With(&TextForm::Numeric, true);
        std::wstring text;
        a->DurationUnit = 6;
        EXPECT_EQ(FieldTextIn(*a, BaseField::DurUnit, text, numbers), 1);
        EXPECT_EQ(text, L"6");
        EXPECT_FALSE(TextMode->Numeric);
        text = L"2";
        SetFieldTextIn(*a, BaseField::DurUnit, text, numbers);
        EXPECT_EQ(a->DurationUnit, 2);
        EXPECT_FALSE(TextMode->Numeric);
        TextFormScope caller(&TextForm::Numeric, true);
        FieldTextIn(*a, BaseField::DurUnit, text, TextMode->With(&TextForm::Numeric, false));
        EXPECT_EQ(text, L"min");
        EXPECT_TRUE(TextMode->Numeric);
    }
    a->SetDurationUnitByName(L"w");
    EXPECT_EQ(a->DurationUnit, 5);
    a->SetDurationUnitByName(L"W");
    EXPECT_EQ(a->DurationUnit, 5);
}

TEST_F(BaseDataTest, CalendarFromText) {
    CTestItem* a = items.AddItem();
    doc.RecalcNeeded = false;
    a->SetText(BaseField::CalendarUID, L"NIGHT SHIFT");
    EXPECT_EQ(a->CalendarId, 2);
    EXPECT_TRUE(doc.RecalcNeeded);
    EXPECT_EQ(a->FieldText(BaseField::CalendarUID), L"Night shift");
    a->SetText(BaseField::CalendarUID, L"0");
    EXPECT_EQ(a->CalendarId, -1);
    a->SetText(BaseField::CalendarUID, L"-5");
    EXPECT_EQ(a->CalendarId, -1);
    a->SetText(BaseField::CalendarUID, L"7");
    EXPECT_EQ(a->CalendarId, 7);
    // An id that no calendar has falls back to the document's default.
    EXPECT_EQ(a->GetCalendar(), doc.Calendars().GetAt(0));
    CBaseData loose;
    loose.SetText(BaseField::CalendarUID, L"12");
    EXPECT_EQ(loose.CalendarId, 12);
}

TEST_F(BaseDataTest, CalendarResolutionAndCache) {
    CTestItem* a = items.AddItem();
    a->CalendarId = 2;
    CCalendar* night = static_cast<CCalendar*>(doc.Calendars().GetAt(1));
    EXPECT_EQ(a->GetCalendar(), night);
    EXPECT_EQ(a->CalendarCache.load(), night);
    // The bypass drops the cache and looks the id up again.
    a->CalendarCache.store(static_cast<CCalendar*>(doc.Calendars().GetAt(0)));
    {
        CounterGuard g(CalendarCacheBypass);
        EXPECT_EQ(a->GetCalendar(), night);
    }
    a->CalendarId = -1;
    a->CalendarCache.store(nullptr);
    EXPECT_EQ(a->GetCalendar(), doc.Calendars().GetAt(0));
    // SetCalendarPtr with something that is not a calendar clears the cache.
    EXPECT_EQ(a->SetCalendarPtr(night), night);
    EXPECT_EQ(a->CalendarId, 2);
    EXPECT_EQ(a->SetCalendarPtr(project), nullptr);
    EXPECT_EQ(a->CalendarCache.load(), nullptr);
    EXPECT_EQ(a->CalendarId, 2);
    // A document without calendars is a programming error.
    doc.Calendars().RemoveAll();
    EXPECT_THROW(a->GetCalendar(), CInvalidArgException);
}

// A scope that holds the document's default calendar answers for the
// elements that fall back to it, and only while it stands: the element
// keeps no copy, so a later change of the list's first calendar is seen.
TEST_F(BaseDataTest, DefaultCalendarHeldOnlyWhileItsScopeStands) {
    CTestItem* plain = items.AddItem();
    CTestItem* own = items.AddItem();
    own->CalendarId = 2;
    CCalArray& cals = doc.Calendars();
    auto* first = static_cast<CCalendar*>(cals.GetAt(0));
    auto* night = static_cast<CCalendar*>(cals.GetAt(1));
    {
        const DefaultCalendarScope scope(&doc);
        EXPECT_EQ(DefaultCalendarScope::Find(&doc), first);
        EXPECT_EQ(plain->GetCalendar(), first);
        EXPECT_EQ(own->GetCalendar(), night);
        EXPECT_EQ(plain->CalendarCache.load(), nullptr);
    }
    EXPECT_EQ(DefaultCalendarScope::Find(&doc), nullptr);
    // The night shift becomes the default.
    cals.SetAt(0, night);
    cals.SetAt(1, first);
    EXPECT_EQ(plain->GetCalendar(), night);
    {
        const DefaultCalendarScope scope(&doc);
        EXPECT_EQ(plain->GetCalendar(), night);
    }
    cals.SetAt(0, first);
    cals.SetAt(1, night);
    // A scope over a list without calendars holds none: the lookup still
    // fails as it does without one.
    doc.Calendars().RemoveAll();
    const DefaultCalendarScope empty(&doc);
    EXPECT_EQ(DefaultCalendarScope::Find(&doc), nullptr);
    EXPECT_THROW(plain->GetCalendar(), CInvalidArgException);
}

TEST_F(BaseDataTest, IdFromTextUnderTheUniqueSwitch) {
    CTestItem* a = items.AddItem();
    CTestItem* b = items.AddItem();
    ASSERT_EQ(b->Id, 2);
    {
        ValueGuard<bool> g(ExchangeUniqueIds, true);
        a->SetText(BaseField::ID, L"2");
        EXPECT_EQ(a->Id, 1);
        a->SetText(BaseField::ID, L"5");
        EXPECT_EQ(a->Id, 5);
    }
    a->SetText(BaseField::ID, L"2");
    EXPECT_EQ(a->Id, 2);
    a->SetText(BaseField::ID, L"x");
    EXPECT_EQ(a->Id, 0);
}

TEST_F(BaseDataTest, BaseFieldsReadAndWrittenAsText) {
    CTestItem* a = items.AddItem();
    a->Created = TIME::MakeTime(2026, 3, 5, 10, 0, 0);
    a->Changed = TIME::MakeTime(2026, 3, 6);
    // 0: the server id, settable only while the protection is off.
    a->SetText(BaseField::QumoID, L"Q-1");
    EXPECT_EQ(a->FieldText(BaseField::QumoID), L"");
    {
        ValueGuard<bool> g(ServerIdProtection, false);
        a->SetText(BaseField::QumoID, L"Q-1");
    }
    EXPECT_EQ(a->FieldText(BaseField::QumoID), L"Q-1");
    EXPECT_EQ(a->FieldText(BaseField::ID), L"1");
    a->SetText(BaseField::RN, L"12 rows");
    EXPECT_EQ(a->Index, 12);
    EXPECT_EQ(a->FieldText(BaseField::RN), L"");
    EXPECT_EQ(a->FieldText(BaseField::ProjName), L"Site A");
    std::wstring t = L"Other";
    a->SetFieldText(BaseField::ProjName, t);
    EXPECT_EQ(t, L"Site A");
    EXPECT_EQ(project->Name, L"Site A");
    EXPECT_EQ(a->FieldText(BaseField::Created), L"05.03.26");
    EXPECT_EQ(a->FieldText(BaseField::Changed), L"06.03.26");
    t = L"01.01.99";
    a->SetFieldText(BaseField::Created, t);
    EXPECT_EQ(t, L"05.03.26");
    EXPECT_EQ(a->FieldText(BaseField::BGStyle), L"");
    EXPECT_EQ(a->GetFieldValue(BaseField::ID), 1.0);
    EXPECT_EQ(a->GetFieldValue(BaseField::CalendarUID), 0.0);
    double out = -1;
    a->Amount = L"2,5";
    EXPECT_EQ(a->GetFieldValue(10, &out), 2.5);
    EXPECT_EQ(out, 2.5);
    EXPECT_EQ(a->GetDateValue(BaseField::Created), a->Created);
    a->Name = L"01.01.70";
    EXPECT_EQ(a->GetDateValue(9), 0);
    a->Name = L"not a date";
    EXPECT_EQ(a->GetDateValue(9), 0);
    a->Name = L"05.03.26";
    EXPECT_EQ(a->GetDateValue(9), TIME::MakeTime(2026, 3, 5));
}

TEST(BaseDataLoose, ProjWithoutACollectionTellsTheUser) {
    ScriptedMessageHost host;
    CBaseData loose;
    EXPECT_EQ(loose.Proj(), nullptr);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, L"CBaseData::Proj() called with pArray==NULL");
    std::wstring t = L"kept";
    loose.GetFieldText(BaseField::ProjName, t);
    EXPECT_EQ(t, L"kept");
}

TEST(BaseDataProperties, BagKeepsOneEntryPerName) {
    CBaseData d;
    d.SetProperty(L"Descr", L"first");
    d.SetProperty(L"Other", L"x");
    d.Properties.emplace_back(L"Descr", L"dup");
    d.SetProperty(L"Descr", L"  second ");
    int count = 0;
    for (auto& p : d.Properties) count += p.Name == L"Descr";
    EXPECT_EQ(count, 1);
    std::wstring v = L"stale";
    EXPECT_TRUE(d.FindProperty(L"Descr", v, true));
    EXPECT_EQ(v, L"second");
    EXPECT_TRUE(d.FindProperty(L"Descr", v));
    EXPECT_EQ(v, L"  second ");
    EXPECT_FALSE(d.FindProperty(L"descr", v));
    EXPECT_EQ(v, L"");
    d.RemoveProperty(L"Other");
    EXPECT_EQ(d.Properties.size(), 1u);
}

TEST(BaseDataRecords, CommentsAndHyperlinksPerField) {
    CBaseData d;
    d.SetComment(CComment(3, L"a"));
    d.SetComment(CComment(3, L"b"));
    d.SetComment(CComment(-1, L"whole"));
    EXPECT_EQ(d.Comments().size(), 2u);
    CComment c;
    EXPECT_EQ(d.FindComment(3, &c), 0);
    EXPECT_EQ(c.Text, L"b");
    d.RemoveComment(3);
    EXPECT_EQ(d.FindComment(3), -1);
    d.HyperLinksForWrite().emplace_back(9, L"https://example.org");
    std::wstring t = L"unchanged";
    EXPECT_TRUE(d.GetFieldComment(8, t));
    EXPECT_EQ(t, L"unchanged");
    d.GetFieldComment(9, t);
    EXPECT_EQ(t, L"https://example.org");
}

TEST_F(BaseDataTest, ExpandTextPlaceholdersAndFieldReferences) {
    CTestItem* a = items.AddItem(L"Pour");
    std::wstring t = L"[System.User] / {user} / [9] [3] [9]";
    a->ExpandText(t, 3);
    std::wstring user = UserName();
    EXPECT_EQ(t, user + L" / " + user + L" / Pour [3] Pour");
    std::wstring plain = L"no placeholders";
    a->ExpandText(plain);
    EXPECT_EQ(plain, L"no placeholders");
    std::wstring refs = L"[9]";
    a->ExpandText(refs, -1, true);
    EXPECT_EQ(refs, L"[9]");
}

namespace {
// A field whose text expands another text: shows how deep expansions nest.
class CNestingItem : public CTestItem {
public:
    int GetFieldText(int field, std::wstring& text) override {
        if (field == 9) {
            text = L"<[10]>";
            ExpandText(text);
            return 1;
        }
        if (field == 10) {
            text = L"[System.User]";
            ExpandText(text);
            return 1;
        }
        return CTestItem::GetFieldText(field, text);
    }
};
}  // namespace

TEST_F(BaseDataTest, ExpandTextNestsOnlyOnce) {
    auto* a = new CNestingItem;
    items.Add(a);
    std::wstring t = L"[9]";
    a->ExpandText(t);
    // The second level (field 9) expands [10]; the third (field 10's own
    // expansion) returns its text unexpanded.
    EXPECT_EQ(t, L"<[System.User]>");
}

TEST_F(BaseDataTest, OverlapWithAPeriod) {
    CTestItem* a = items.AddItem();
    const TimeValue day = 86400;
    a->Start = 10 * day;
    a->Finish = 20 * day;
    bool overlaps = true;
    EXPECT_EQ(a->GetOverlap(20 * day, 30 * day, nullptr, &overlaps), 0);
    EXPECT_TRUE(overlaps);
    EXPECT_EQ(a->GetOverlap(21 * day, 30 * day, nullptr, &overlaps), 0);
    EXPECT_FALSE(overlaps);
    EXPECT_EQ(a->GetOverlap(15 * day, 30 * day, nullptr, &overlaps), 5 * day);
    TimeValue s = 0, f = 12 * day;
    EXPECT_EQ(a->GetOverlap(11 * day, 30 * day, nullptr, &overlaps, &s, &f), day);
}

TEST_F(BaseDataTest, DurationIsCappedAtTheLargestPeriod) {
    CTestItem* a = items.AddItem();
    // Working round the clock, 119 years are far more than a period holds.
    static_cast<CCalendar*>(doc.Calendars().GetAt(0))->Clear();
    a->Start = TIME::MakeTime(1980, 1, 1);
    a->Finish = TIME::MakeTime(2099, 1, 1);
    EXPECT_EQ(a->GetDuration().Seconds, 0x7FFFFFFF);
}

TEST_F(BaseDataTest, ActualFieldsOfTheObject) {
    CTestItem* task = items.AddItem();  // type 17 is not a kind of recorded actuals
    CTestArray tasks(DataType::Task);
    tasks.Project = project;
    CTestItem* t = tasks.AddItem();
    t->Id = 5;
    auto add = [&](int kind, int id, int field, TimeValue from, TimeValue to) {
        auto* rec = new CActuals;
        rec->ActualOwnerKind = kind;
        rec->TaskID = kind == CActuals::KindTask ? id : -1;
        rec->ResID = kind == CActuals::KindAssignment ? id : -1;
        rec->Field = field;
        rec->ActStartDate = from;
        rec->ActFinishDate = to;
        project->Actuals.Add(rec);
    };
    add(CActuals::KindTask, 5, 60, 100, 200);
    add(CActuals::KindTask, 5, 61, 100, 200);
    add(CActuals::KindTask, 5, 60, 300, 400);
    add(CActuals::KindAssignment, 5, 70, 100, 200);  // an assignment with the same id
    add(CActuals::KindTask, 6, 80, 100, 200);
    t->CollectActualFields();
    EXPECT_EQ(t->ActualFields(), (CVexoUIntArray{60, 61}));
    EXPECT_TRUE(t->IsInIdList(61));
    EXPECT_FALSE(t->IsInIdList(70));
    EXPECT_TRUE(t->HasActualsRecord(60, 300, 400));
    EXPECT_FALSE(t->HasActualsRecord(60, 300, 401));
    EXPECT_FALSE(t->HasActualsRecord(70, 100, 200));
    task->CollectActualFields();
    EXPECT_TRUE(task->ActualFields().empty());
}

// --- Filter conditions ---

namespace {
CQFilter Cond(int field, int op, int kind, const std::wstring& value = L"", bool neg = false) {
    CQFilter c;
    c.Field = field;
    c.Operator = op;
    c.ValueKind = kind;
    c.Value = value;
    c.Negate = neg;
    return c;
}
}  // namespace

TEST_F(BaseDataTest, TextConditions) {
    CTestItem* a = items.AddItem(L"B");
    struct Case {
        int op;
        const wchar_t* value;
        const wchar_t* text;
        bool neg, caseFlag, want;
    } cases[] = {
        {1, L"a;b", L"B", false, false, true},    {1, L"a;b", L"c", false, false, false},
        {2, L"a;b", L"a", false, false, false},   {2, L"a;b", L"z", false, false, true},
        {16, L"x", L"X", false, false, true},     {17, L"x", L"X", false, false, false},
        {1, L";", L"", false, false, true},       {8, L"con", L"Concrete", false, false, true},
        {8, L"con", L"Concrete", false, true, false}, {9, L"CRET", L"Concrete", false, false, true},
        {10, L"TE", L"Concrete", false, false, true}, {10, L"TE", L"Concrete", false, true, false},
        {9, L"x", L"Concrete", true, false, true},  {3, L"m", L"Beam", false, false, true},
        {4, L"m", L"Beam", false, false, false},  {11, L"", L"x", false, false, false},
    };
    for (const auto& c : cases) {
        a->Name = c.text;
        CQFilter f = Cond(9, c.op, CQFilter::TypeText, c.value, c.neg);
        f.MatchCase = c.caseFlag;
        EXPECT_EQ(a->MatchesCondition(&f), c.want) << c.op << " " << c.value << " " << c.text;
    }
    CQFilter between = Cond(9, 5, CQFilter::TypeText, L"b");
    between.Value2 = L"D";
    a->Name = L"Cement";
    EXPECT_TRUE(a->MatchesCondition(&between));
    EXPECT_EQ(between.Value, L"b");
    EXPECT_TRUE(a->MatchesCondition(nullptr));
}

TEST_F(BaseDataTest, NumberDateAndYesNoConditions) {
    CTestItem* a = items.AddItem();
    CQFilter between = Cond(10, 5, CQFilter::TypeNumber);
    between.Number = 2;
    between.Number2 = 4;
    for (auto [text, want] : {std::pair{L"2", true}, {L"4", true}, {L"4.5", false}, {L"3 t", false}}) {
        a->Amount = text;
        EXPECT_EQ(a->MatchesCondition(&between), want) << text;
    }
    CQFilter list = Cond(10, 1, CQFilter::TypeNumber, L"1.5;3");
    a->Amount = L"3";
    EXPECT_TRUE(a->MatchesCondition(&list));
    a->Amount = L"2";
    EXPECT_FALSE(a->MatchesCondition(&list));

    // Dates compare at the precision of the collection's date format.
    a->Name = L"05.03.26 10:00";
    CQFilter onDay = Cond(9, 1, CQFilter::TypeDate);
    onDay.DateValue = TIME::MakeTime(2026, 3, 5);
    // The object's date value comes from field 9's text here.
    EXPECT_TRUE(a->MatchesCondition(&onDay));
    CQFilter after = Cond(9, 4, CQFilter::TypeDate);
    after.DateValue = TIME::MakeTime(2026, 3, 6);
    EXPECT_FALSE(a->MatchesCondition(&after));
    after.Negate = true;
    EXPECT_TRUE(a->MatchesCondition(&after));

    CQFilter yes = Cond(9, 1, CQFilter::TypeBool, L"yes");
    a->Name = L"KYLLÄ";
    EXPECT_TRUE(a->MatchesCondition(&yes));
    a->Name = L"0";
    EXPECT_FALSE(a->MatchesCondition(&yes));
    CQFilter other = Cond(9, 1, 0, L"x");
    EXPECT_FALSE(a->MatchesCondition(&other));
}

TEST_F(BaseDataTest, ConditionsOfOneFieldCombine) {
    CTestItem* a = items.AddItem(L"b");
    auto shown = [&](std::vector<CQFilter> conds) {
        std::vector<CQFilter*> ptrs;
        for (auto& c : conds) ptrs.push_back(&c);
        return a->IsShownInViewPart(&ptrs, nullptr, 0, false, false);
    };
    // Equal and equal on one field: either.
    EXPECT_TRUE(shown({Cond(9, 1, 16, L"a"), Cond(9, 1, 16, L"b")}));
    // Not equal and not equal: both.
    EXPECT_FALSE(shown({Cond(9, 2, 16, L"a"), Cond(9, 2, 16, L"b")}));
    // Begins with and equal: either.
    EXPECT_TRUE(shown({Cond(9, 8, 16, L"x"), Cond(9, 1, 16, L"b")}));
    EXPECT_TRUE(shown({Cond(9, 2, 16, L"a"), Cond(9, 2, 16, L"c")}));
    // Different fields: both.
    a->Amount = L"5";
    EXPECT_FALSE(shown({Cond(9, 1, 16, L"b"), Cond(10, 1, 16, L"6")}));
    EXPECT_TRUE(shown({Cond(9, 1, 16, L"b"), Cond(10, 1, 16, L"5")}));
    EXPECT_TRUE(shown({}));
    EXPECT_TRUE(a->IsShownInViewPart(nullptr, nullptr, 0, false, false));
}

// The conditions' rules and texts, and the rules of a set, in one table.
TEST_F(BaseDataTest, FilterConditionTable) {
    auto number = [](int op, double n, const wchar_t* text = L"") {
        CQFilter c = Cond(10, op, CQFilter::TypeNumber, text);
        c.Number = n;
        return c;
    };
    struct Case {
        const char* what;
        std::vector<CQFilter> conditions;
        const wchar_t* name;
        const wchar_t* amount;
        bool shown;
    };
    std::vector<Case> cases = {
        {"kind 0 never passes", {Cond(9, 1, 0, L"b")}, L"b", L"", false},
        {"kind 0 with any operator", {Cond(9, 9, 0, L"")}, L"b", L"", false},
        {"; keeps an empty text", {Cond(9, 1, 16, L";")}, L"", L"", true},
        {"; drops a text", {Cond(9, 1, 16, L";")}, L"b", L"", false},
        {"at least 5 and at most 10: 5", {number(4, 5), number(3, 10)}, L"", L"5", true},
        {"at least 5 and at most 10: 10", {number(4, 5), number(3, 10)}, L"", L"10", true},
        {"at least 5 and at most 10: 4", {number(4, 5), number(3, 10)}, L"", L"4", false},
        {"at least 5 and at most 10: 11", {number(4, 5), number(3, 10)}, L"", L"11", false},
        {"equal 3 or equal 7: 3", {number(1, 3), number(1, 7)}, L"", L"3", true},
        {"equal 3 or equal 7: 7", {number(1, 3), number(1, 7)}, L"", L"7", true},
        {"equal 3 or equal 7: 5", {number(1, 3), number(1, 7)}, L"", L"5", false},
        {"different from A;B: A", {Cond(9, 2, 16, L"A;B")}, L"a", L"", false},
        {"different from A;B: B", {Cond(9, 17, 16, L"A;B")}, L"B", L"", false},
        {"different from A;B: C", {Cond(9, 2, 16, L"A;B")}, L"C", L"", true},
        {"different from 1;2 (numbers)", {number(2, 0, L"1;2")}, L"", L"2", false},
        {"equal A;B negated: A", {Cond(9, 1, 16, L"A;B", true)}, L"A", L"", false},
        {"equal A;B negated: C", {Cond(9, 1, 16, L"A;B", true)}, L"C", L"", true},
        {"equal 3 and at least 5 on one field", {number(1, 3), number(4, 5)}, L"", L"3", false},
    };
    CTestItem* a = items.AddItem();
    for (auto& c : cases) {
        a->Name = c.name;
        a->Amount = c.amount;
        std::vector<CQFilter*> ptrs;
        for (auto& f : c.conditions) ptrs.push_back(&f);
        EXPECT_EQ(a->IsShownInViewPart(&ptrs, nullptr, 0, false, false), c.shown) << c.what;
    }

    // Texts: a number condition shows its typed text first, its formatted
    // numbers afterwards (10.000000 shortens to 10, 1.500000 does not).
    CQFilter ten = number(1, 10, L"10");
    EXPECT_EQ(ten.Text(), L"Equal to 10");
    EXPECT_EQ(ten.Text(), L"Equal to 10");
    CQFilter half = number(1, 1.5, L"1.5");
    EXPECT_EQ(half.Text(), L"Equal to 1.5");
    EXPECT_EQ(half.Text(), L"Equal to 1.500000");
    CQFilter dates = Cond(9, 5, CQFilter::TypeDate, L"01.02.24 08:00");
    dates.Value2 = L"29.02.24 17:00";
    EXPECT_EQ(dates.Text(), L"Between 01.02.24 08:00 and 29.02.24 17:00");
    EXPECT_EQ(Cond(9, 1, 16).Text(), L"Equal to (empty)");
    EXPECT_EQ(Cond(0, 11, 0).Text(), L"Selected elements");
    EXPECT_EQ(Cond(0, 13, 0).Text(), L"");
    EXPECT_EQ(Cond(0, 40, 0).Text(), L"");

    // Sameness: field, operator and the first text without case; numbers
    // for a number field of the collection; both empty.
    CQFilter upper = Cond(9, 1, 16, L"ROOF"), lower = Cond(9, 1, 16, L"roof");
    EXPECT_TRUE(upper.IsSameAs(lower));
    EXPECT_FALSE(upper.IsSameAs(Cond(9, 2, 16, L"roof")));
    EXPECT_FALSE(upper.IsSameAs(Cond(10, 1, 16, L"roof")));
    EXPECT_TRUE(Cond(9, 14, 0).IsSameAs(Cond(9, 14, 0)));
    CQFilter five = number(1, 5), five2 = number(1, 5), six = number(1, 6);
    five.Collection = &items;
    EXPECT_TRUE(five.IsSameAs(five2));
    five.Value = L"x";
    EXPECT_TRUE(five.IsSameAs(five2)) << "a number field compares the numbers";
    five.Collection = nullptr;
    EXPECT_FALSE(five.IsSameAs(five2)) << "without a collection only the texts decide";
    EXPECT_FALSE(number(1, 5, L"5").IsSameAs(number(1, 5, L"5.0")));
    (void)six;

    CQFilterArray set;
    EXPECT_EQ(set.AddUnique(upper), 0);
    EXPECT_EQ(set.AddUnique(lower), -1);
    EXPECT_EQ(set.Add(lower), 1);
    set.RemoveByOperator(14);
    EXPECT_EQ(set.GetSize(), 2);
    set.AddUnique(Cond(0, 14, 0));
    set.Add(Cond(0, 14, 0));
    set.RemoveByOperator(14);
    EXPECT_EQ(set.GetSize(), 2);
    CQFilterArray none, other;
    other.AddUnique(Cond(9, 2, 16, L"x"));
    EXPECT_TRUE(set.IsSameAs(none));
    EXPECT_FALSE(set.IsSameAs(other));

    // Storage: a stored duplicate reads back once; a setting file carries
    // no name.
    set.Name = L"Roofs";
    CVexoArchive out;
    set.Serialize(out);
    CVexoArchive in(out.Bytes());
    CQFilterArray read;
    read.Serialize(in);
    EXPECT_EQ(read.GetSize(), 1);
    EXPECT_EQ(read.GetAt(0).Value, L"ROOF");
    EXPECT_EQ(read.Name, L"");
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST_F(BaseDataTest, FilterSetNameGoesWithTheDocumentRevision) {
    CQFilterArray set;
    CQFilter c = Cond(9, 8, 16, L"Ro");
    c.ListTextA = L"a";
    c.DateValue = 1234567;
    c.Number2 = 2.5;
    c.MatchCase = true;
    set.Add(c);
    set.Name = L"Roofs";
    set.Number = 7;
    for (int revision : {188, 406}) {
        CVexoArchive out, rev;
        out.SetRevision(revision);
        rev.SetRevision(revision);
        out.Links[CVexoArchive::Rev153] = &rev;
        set.Serialize(out);
        CVexoArchive in(out.Bytes()), inRev(rev.Bytes());
        in.SetRevision(revision);
        in.Links[CVexoArchive::Rev153] = &inRev;
        CQFilterArray back;
        back.Serialize(in);
        EXPECT_EQ(back.Name, L"Roofs") << revision;
        EXPECT_EQ(back.Number, 7);
        EXPECT_EQ(rev.Bytes().empty(), revision < 190) << revision;
        ASSERT_EQ(back.GetSize(), 1);
        const CQFilter& r = back.GetAt(0);
        EXPECT_EQ(r.ListTextA, L"a");
        EXPECT_EQ(r.DateValue, 1234567);
        EXPECT_EQ(r.Number2, 2.5);
        EXPECT_TRUE(r.MatchCase);
        EXPECT_EQ(r.Operator, 8);
    }
}

TEST_F(BaseDataTest, FilterConditionFields) {
    CQFilter c = Cond(10, 4, CQFilter::TypeNumber, L"5");
    c.Collection = &items;
    c.Number = NoValue;
    EXPECT_EQ(c.FieldText(12), L"Amount");
    EXPECT_EQ(c.FieldText(13), L"At least 5");
    EXPECT_EQ(c.FieldText(14), L"0.00");
    EXPECT_EQ(c.FieldText(16), L"5");
    EXPECT_EQ(c.GetValueCount(13), 18);
    EXPECT_EQ(c.GetValueCount(12), items.GetFieldCount());
    EXPECT_EQ(c.GetValueCount(11), 22);
    c.SetText(12, L"NAME");
    EXPECT_EQ(c.Field, 9);
    c.SetText(13, L"ends with");
    EXPECT_EQ(c.Operator, 10);
    c.SetText(13, L"no such");
    EXPECT_EQ(c.Operator, -1);
    c.SetText(14, L"2.5");
    EXPECT_EQ(c.Number, 2.5);
    c.SetText(20, L"yes");
    EXPECT_TRUE(c.Negate);
    c.SetText(10, L"Mine");
    EXPECT_EQ(c.FieldText(10), L"Mine");
    std::wstring name;
    c.GetFieldName(14, name);
    EXPECT_EQ(name, L"Number 1");
    std::wstring label = L"kept";
    c.GetLabel(label, 0);
    EXPECT_EQ(label, L"kept");
    CQFilter loose;
    loose.DataType = 3;
    EXPECT_EQ(loose.FieldText(11), L"3");
    EXPECT_EQ(loose.GetValueCount(12), 0);
}

namespace {
class CTestViewPart : public CViewPartQuery {
public:
    bool ContainsElementId(const CBaseData* e) override {
        return std::find(collapsed.begin(), collapsed.end(), e) != collapsed.end();
    }
    bool HasDisplaySettings() override { return true; }
    bool ShowFinished() override { return finished; }
    bool ShowStarted() override { return started; }
    bool ShowNotStarted() override { return notStarted; }
    const std::vector<CBaseData*>* ExplicitElements() override { return &explicitList; }
    const std::vector<int>* MarkedIds() override { return &marked; }
    std::vector<const CBaseData*> collapsed;
    std::vector<CBaseData*> explicitList;
    std::vector<int> marked;
    bool finished = true, started = true, notStarted = true;
};
}  // namespace

TEST_F(BaseDataTest, ViewPartRestrictions) {
    CTestArray tasks(DataType::Task);
    tasks.Project = project;
    CTestItem* a = tasks.AddItem(L"a");
    CTestItem* b = tasks.AddItem(L"b");
    CTestViewPart part;
    EXPECT_TRUE(a->IsShownInViewPart(nullptr, &part, 0, false, true));
    a->Progress = 2;
    part.finished = false;
    EXPECT_FALSE(a->IsShownInViewPart(nullptr, &part, 0, false, true));
    EXPECT_TRUE(a->IsShownInViewPart(nullptr, &part, 0, false, false));
    part.finished = true;
    part.explicitList = {b};
    EXPECT_FALSE(a->IsShownInViewPart(nullptr, &part, 0, false, false));
    EXPECT_TRUE(b->IsShownInViewPart(nullptr, &part, 0, false, false));
    part.explicitList.clear();
    part.marked = {b->Id};
    CQFilter marked = Cond(0, 11, 16);
    std::vector<CQFilter*> conds{&marked};
    EXPECT_FALSE(a->IsShownInViewPart(&conds, &part, 0, false, false));
    EXPECT_TRUE(b->IsShownInViewPart(&conds, &part, 0, false, false));
}
