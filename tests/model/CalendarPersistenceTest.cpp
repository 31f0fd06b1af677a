// The calendar and milestone lists: their archive records, the default
// calendar, copying and naming, calendar ids, and the project-XML element.
#include <gtest/gtest.h>

#include "ArchiveFixture.h"
#include "ModelFixture.h"
#include "model/calendars/Calendar.h"
#include "model/core/Globals.h"
#include "platform/XmlWriter.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr TimeValue kMidsummer = 1718928000;  // 2024-06-21 00:00
constexpr TimeValue kDay = 86400;

// A day record: working seconds, four starts, four ends.
B& Day(B& b, int64_t seconds, int32_t start = 0, int32_t end = 0) {
    b.i64(seconds).i32(start).i32(0).i32(0).i32(0).i32(end).i32(0).i32(0).i32(0);
    return b;
}

// The week of a new calendar: Monday to Friday 08:00-16:00.
B& DefaultWeek(B& b) {
    Day(b, 144000);
    for (int d = 1; d <= 5; ++d) Day(b, 28800, 28800, 57600);
    Day(b, 0);
    Day(b, 0);
    return b;
}

B& DefaultText(B& b) { return b.u32(0xFF000000u).f32(11.0f).i32(0).str(L""); }

class CalendarListTest : public ModelTest {
protected:
    CCalendar* AddCalendar(const std::wstring& name) {
        auto* c = static_cast<CCalendar*>(doc.Calendars().NewElement());
        c->Name = name;
        doc.Calendars().Insert(c, nullptr, nullptr, false);
        return c;
    }
    Image SaveLists(int revision) {
        return SaveImage(revision, [&](CVexoArchive& ar) {
            doc.Calendars().SerializeAll(ar);
            doc.Milestones().SerializeAll(ar);
        });
    }
    void LoadLists(const Image& img) {
        LoadImage(img, [&](CVexoArchive& ar) {
            doc.Calendars().SerializeAll(ar);
            doc.Milestones().SerializeAll(ar);
        });
    }
};

// Records what is written, one line per element or value.
class RecordingXmlWriter : public IXmlWriter {
public:
    void WriteStartElement(std::wstring_view name) override { out += L"<" + std::wstring(name) + L">"; }
    void WriteEndElement() override { out += L"</>"; }
    void WriteElementString(std::wstring_view name, std::wstring_view text) override {
        out += L"<" + std::wstring(name) + L">" + std::wstring(text) + L"</>";
    }
    std::wstring out;
};

}  // namespace

TEST_F(CalendarListTest, GoldenFixtureLoadsAndSavesToTheSameBytes) {
    doc.WithoutFieldDefs = true;
    Image golden;
    golden.revision = 300;
    B main;
    main.i32(1).str(L"Base");
    DefaultWeek(main);
    main.i32(1);
    // the exception: flag, choices 2 and 3, the day, the span, its name and
    // its default fill
    main.u8(1).u32(2 | (3u << 16)).i64(kMidsummer).i64(kMidsummer + kDay - 1);
    Day(main, 0);
    main.str(L"Juhannus").u8(1);
    // the calendar's fill (default) and font
    main.u8(1);
    DefaultText(main);
    golden.main = main.v;
    B rev153;
    DefaultText(rev153).u8(0).i32(7);
    golden.streams[CVexoArchive::Rev153] = rev153.v;
    for (int k = 1; k < 7; ++k) golden.streams[static_cast<size_t>(k)] = ByteVec{};

    LoadImage(golden, [&](CVexoArchive& ar) { doc.Calendars().SerializeAll(ar); });
    ASSERT_EQ(doc.Calendars().GetSize(), 1);
    CCalendar* c = doc.Calendars().GetCalendar(0);
    EXPECT_EQ(c->Id, 1);
    EXPECT_EQ(c->Name, L"Base");
    EXPECT_EQ(c->IsDefault, 1);
    EXPECT_EQ(c->WorkWeek.Days[0].WorkSeconds, 144000);
    EXPECT_EQ(c->WorkWeek.WorkDayCount, 5);
    ASSERT_EQ(c->GetExceptionCount(), 1);
    const CHoliday& h = c->GetException(0);
    EXPECT_EQ(h.Name, L"Juhannus");
    EXPECT_EQ(h.Field20Flag, 1);
    EXPECT_EQ(h.Field16Choice, 2);
    EXPECT_EQ(h.Field21Choice, 3);
    EXPECT_EQ(h.Setting3, 7);
    EXPECT_EQ(h.CalendarId, 1);
    EXPECT_FALSE(c->IsWorkingTime(kMidsummer + 10 * 3600));

    const Image again = SaveImage(300, [&](CVexoArchive& ar) { doc.Calendars().SerializeAll(ar); });
    EXPECT_EQ(again.main, golden.main);
    EXPECT_EQ(again.Stream(CVexoArchive::Rev153), golden.Stream(CVexoArchive::Rev153));
}

TEST_F(CalendarListTest, ListsRoundTripWithTheFieldsOfEachRevision) {
    for (int revision : {170, 196, 280, 406}) {
        SCOPED_TRACE(revision);
        doc.Calendars().RemoveAll();
        doc.Milestones().RemoveAll();
        CCalendar* a = AddCalendar(L"A");
        a->AddWorkingException(kMidsummer, kMidsummer + kDay - 1, L"Short day");
        a->Exceptions[0].WorkDay.SetSingleInterval(8 * 3600, 12 * 3600);
        a->Exceptions[0].SetComments({CComment(9, L"why")});
        a->Exceptions[0].Text.FaceName = L"Verdana";
        AddCalendar(L"B")->IsDefault = 1;
        CHoliday* line = doc.Milestones().InsertNamed(static_cast<CHoliday*>(doc.Milestones().NewElement()));
        line->Name = L"M1";
        line->StartDate = kMidsummer + 12 * 3600;
        line->FinishDate = kMidsummer + 13 * 3600;
        line->StartInd = 3;
        line->Angle = 45;
        line->Memo = L"m";
        line->FullVertArea = 1;
        line->Box[2] = 77;
        const Image img = SaveLists(revision);

        doc.Calendars().RemoveAll();
        doc.Milestones().RemoveAll();
        LoadLists(img);
        ASSERT_EQ(doc.Calendars().GetSize(), 2);
        CCalendar* la = doc.Calendars().GetCalendar(0);
        EXPECT_EQ(la->Name, L"A");
        // The default mark is not stored: the first calendar gets it.
        EXPECT_EQ(la->IsDefault, 1);
        EXPECT_EQ(doc.Calendars().GetCalendar(1)->IsDefault, 0);
        ASSERT_EQ(la->GetExceptionCount(), 1);
        const CHoliday& h = la->GetException(0);
        EXPECT_EQ(h.WorkDay.WorkSeconds, 4 * 3600);
        EXPECT_EQ(h.Text.FaceName, L"Verdana");
        // The model-object part of exceptions is stored from revision 312.
        EXPECT_EQ(h.Comments().size(), revision >= 312 ? 1u : 0u);

        ASSERT_EQ(doc.Milestones().GetSize(), 1);
        CHoliday* m = doc.Milestones().GetLine(0);
        EXPECT_EQ(m->Name, L"M1");
        EXPECT_EQ(m->IsMilestone, 1);
        EXPECT_EQ(m->FinishDate, kMidsummer + 13 * 3600);  // a milestone keeps its exact times
        EXPECT_EQ(m->Box[2], 77);
        EXPECT_EQ(m->StartInd, revision >= 312 ? 3 : 0);
        EXPECT_EQ(m->Angle, revision >= 312 ? 45 : 90);
        EXPECT_EQ(m->Memo, revision >= 312 ? L"m" : L"");
        EXPECT_EQ(m->FullVertArea, revision >= 312 ? 1 : 0);
    }
}

TEST_F(CalendarListTest, LoadingRules) {
    doc.Calendars().RemoveAll();
    for (const wchar_t* name : {L"A", L"A", L"C"}) AddCalendar(name);
    // Names were kept as given by Insert; loading makes them unique.
    doc.Calendars().GetCalendar(1)->Name = L"A";
    CCalendar* c = doc.Calendars().GetCalendar(2);
    c->AddException(kMidsummer, kMidsummer, L"x");
    c->Exceptions[0].FinishDate = kMidsummer + 12 * 3600;
    const Image img = SaveLists(406);
    const Image old = SaveLists(52);

    doc.Calendars().RemoveAll();
    LoadLists(img);
    ASSERT_EQ(doc.Calendars().GetSize(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(doc.Calendars().GetCalendar(i)->Id, i + 1);
    EXPECT_EQ(doc.Calendars().GetCalendar(0)->Name, L"A");
    EXPECT_EQ(doc.Calendars().GetCalendar(1)->Name, L"A (1)");
    EXPECT_EQ(doc.Calendars().GetCalendar(0)->IsDefault, 1);
    // An exception's finish goes to the end of its day.
    EXPECT_EQ(doc.Calendars().GetCalendar(2)->GetException(0).FinishDate, kMidsummer + kDay - 1);

    // Revision 52 and below store no exceptions.
    LoadLists(old);
    EXPECT_EQ(doc.Calendars().GetCalendar(2)->GetExceptionCount(), 0);

    // Calendars read while the document discards them leave the list alone;
    // a merge appends them.
    doc.DiscardCalendars = true;
    LoadLists(img);
    EXPECT_EQ(doc.Calendars().GetSize(), 3);
    doc.DiscardCalendars = false;
    doc.MergeLoad = true;
    LoadLists(img);
    EXPECT_EQ(doc.Calendars().GetSize(), 6);
    EXPECT_EQ(doc.Calendars().GetCalendar(3)->Name, L"A (2)");
}

TEST_F(CalendarListTest, FieldRecordsCarryDecimalsAndNames) {
    CCalArray& list = doc.Calendars();
    list.SetFieldDecimals(11, 20);
    list.MakeUniqueName(18, L"Viikko");
    list.MakeUniqueName(19, L"Area");  // its caption: not stored
    const Image img = SaveLists(406);
    list.SetFieldDecimals(11, 0);
    list.UserFieldNames[18].clear();
    LoadLists(img);
    EXPECT_EQ(list.GetFieldDecimals(11), 16);
    EXPECT_EQ(list.UserFieldNames[18], L"Viikko");
    EXPECT_TRUE(list.UserFieldNames[19].empty());
}

TEST_F(CalendarListTest, CatalogueDefaultAndCopies) {
    CCalArray& list = doc.Calendars();
    EXPECT_EQ(list.GetFieldCount(), 21);
    EXPECT_EQ(list.GetTypeCode(), DataType::Calendar);
    EXPECT_EQ(list.GetTypeName(), L"Calendar");
    CFieldDef def;
    list.GetFieldDef(10, &def);
    EXPECT_EQ(def.CodeName, L"Name");
    EXPECT_EQ(def.Flags, 0x10002013u);
    EXPECT_EQ(def.ProjectXmlName, L"Name");
    list.GetFieldDef(19, &def);
    EXPECT_EQ(def.TextLength, 51);
    EXPECT_EQ(def.Flags, 0x10040103u);
    list.GetFieldDef(5, &def);
    EXPECT_EQ(def.CodeName, L"Dur_Unit");
    EXPECT_EQ(def.Flags, FieldBit::Shown);
    list.GetFieldDef(3, &def);
    EXPECT_EQ(def.CodeName, L"CalendarUID");

    CCalArray empty;
    empty.EnsureDefault();
    ASSERT_EQ(empty.GetSize(), 1);
    EXPECT_EQ(empty.GetCalendar(0)->IsDefault, 1);
    EXPECT_EQ(empty.GetCalendar(0)->Name, L"Standard calendar");

    CCalArray fromApp;
    CCalArray::SetApplicationCalendars(&list);
    fromApp.EnsureDefault();
    CCalArray::SetApplicationCalendars(nullptr);
    ASSERT_EQ(fromApp.GetSize(), list.GetSize());
    EXPECT_EQ(fromApp.GetCalendar(1)->Name, L"Night shift");

    fromApp.GetCalendar(0)->IsDefault = 1;
    fromApp.RemoveNonDefault();
    ASSERT_EQ(fromApp.GetSize(), 1);
    EXPECT_EQ(fromApp.GetCalendar(0)->Name, L"Standard");
}

TEST_F(CalendarListTest, CalendarReferencesFollowTheIdsAReaderGives) {
    CCalendar* third = AddCalendar(L"Third");
    ASSERT_EQ(third->Id, 3);
    doc.Calendars().RemoveItem(doc.Calendars().GetCalendar(1), false);
    project->CalendarId = 3;
    CHoliday* line = doc.Milestones().InsertNamed(static_cast<CHoliday*>(doc.Milestones().NewElement()));
    line->CalendarId = 1;

    doc.CompactCalendarIds();
    EXPECT_EQ(third->Id, 2);
    EXPECT_EQ(project->CalendarId, 2);
    EXPECT_EQ(line->CalendarId, 1);

    const Image img = SaveLists(406);
    LoadLists(img);
    auto* found = static_cast<CCalendar*>(doc.Calendars().FindById(project->CalendarId));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Name, L"Third");
}

TEST_F(CalendarListTest, ProjectXmlElement) {
    CCalArray& list = doc.Calendars();
    CCalendar* base = list.GetCalendar(0);
    base->IsDefault = 1;
    base->WorkWeek.Days[7].SetSingleInterval(20 * 3600, 86400);
    base->WorkWeek.CalcWorkTimes();
    base->AddException(kMidsummer, kMidsummer, L"Juhannus");
    RecordingXmlWriter w;
    ASSERT_TRUE(base->WriteMSPDI(&w, 0));
    const std::wstring& x = w.out;
    EXPECT_EQ(x.rfind(L"<UID>1</><Name>Standard</><IsBaseCalendar>1</><BaseCalendarUID>-1</><WeekDays>", 0), 0u) << x;
    EXPECT_NE(x.find(L"<WeekDay><DayType>2</><DayWorking>1</><WorkingTimes><WorkingTime><FromTime>08:00:00</>"
                     L"<ToTime>16:00:00</></></></>"),
              std::wstring::npos);
    // Sunday is day type 1; an end at midnight is written as 24:00:00.
    EXPECT_NE(x.find(L"<WeekDay><DayType>1</><DayWorking>1</><WorkingTimes><WorkingTime><FromTime>20:00:00</>"
                     L"<ToTime>24:00:00</>"),
              std::wstring::npos);
    EXPECT_NE(x.find(L"<WeekDay><DayType>7</><DayWorking>0</></>"), std::wstring::npos);
    // The exception's elements in the schema's order; the fill, the
    // program's own, last.
    EXPECT_NE(x.find(L"<TimePeriod><FromDate>2024-06-21T00:00:00</><ToDate>2024-06-21T23:59:59</></>"
                     L"<Occurrences>1</><Name>Juhannus</><Type>1</><DayWorking>0</><Fill>"),
              std::wstring::npos)
        << x;
    EXPECT_EQ(ProgramDateFormat, L"%d.%m.%y");

    RecordingXmlWriter other;
    {
        ValueGuard<bool> plain(PlainProjectXml, true);
        list.GetCalendar(1)->WriteMSPDI(&other, 0);
    }
    EXPECT_NE(other.out.find(L"<IsBaseCalendar>0</><BaseCalendarUID>1</>"), std::wstring::npos);
    EXPECT_EQ(other.out.find(L"<Fill>"), std::wstring::npos);
}

TEST(DayRecord, BoundsOutsideTheDayAreClampedOnLoading) {
    B b;
    b.i64(999).i32(-2147483647 - 1).i32(0).i32(0).i32(0).i32(100000).i32(0).i32(0).i32(0);
    CVexoArchive in(b.v);
    CWorkDay d;
    d.Serialize(in);
    EXPECT_EQ(d.Start[0], 0);
    EXPECT_EQ(d.End[0], kStoredMidnight);
    EXPECT_EQ(d.WorkSeconds, 86400);
    EXPECT_EQ(d.LastInterval, 1);

    WorkWeekData named;
    named.Name = L"Shift";
    CVexoArchive out;
    named.Serialize(out);
    EXPECT_EQ(out.Bytes().size(), 4u + 2 * 5 + 8 * 40);
    CVexoArchive back(out.Bytes());
    WorkWeekData read;
    read.Serialize(back);
    EXPECT_EQ(read.Name, L"Shift");
    EXPECT_EQ(read.Week.Days[0].WorkSeconds, 144000);
}
