// The calendar times dialog driven through what its controls do: the time
// texts, the exception list's add, delete and days, the presets and modes,
// and the exception files it writes and reads, bad ones included.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/listbox.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "GuiTestEnvironment.h"
#include "PinnedZone.h"
#include "TempFolder.h"
#include "document/VexoDoc.h"
#include "model/calendars/CalendarFile.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "platform/FilePath.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/dialogs/CalendarDialogs.h"
#include "ui/dialogs/DateTimePicker.h"

namespace lumora::test {
namespace {

constexpr int64_t kDay = 86400;

struct RecordingHost : IMessageHost {
    MessageReply Show(const MessageRequest& r) override {
        texts.push_back(r.text);
        MessageReply reply;
        reply.button = answer;
        return reply;
    }
    std::vector<std::wstring> texts;
    int answer = Msg::IdOk;
};

wxDateTime Date(int y, int m, int d) {
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d), static_cast<wxDateTime::Month>(m - 1), y);
}

struct CalendarTimesDlgTest : ::testing::Test {
    void SetUp() override {
        SetMessageHost(&messages);
        TIME::SetFixedNow(TIME::MakeTime(2026, 12, 18, 10));
    }
    void TearDown() override {
        TIME::SetFixedNow(0);
        SetMessageHost(nullptr);
    }
    // A dialog on a calendar with exceptions of these days (day of May 2026).
    std::unique_ptr<CCalendarTimesDlg> Open(std::initializer_list<int> mayDays, bool weekdays = false) {
        auto dialog = std::make_unique<CCalendarTimesDlg>(nullptr);
        dialog->Calendar.Name = L"Site";
        for (int d : mayDays) {
            const TimeValue t = TIME::MakeTime(2026, 5, d);
            dialog->Calendar.AddException(t, t, Format(L"May %d", d));
        }
        dialog->WeekdayMode = weekdays;
        dialog->InitControls();
        return dialog;
    }
    void Type(CCalendarTimesDlg& d, int slot, const std::wstring& text) {
        d.Times[slot]->ChangeValue(text);
        d.StoreTimes();
        d.ShowSelection();
    }
    PinnedZone zone{"Europe/Helsinki"};
    RecordingHost messages;
};

TEST_F(CalendarTimesDlgTest, TimeTextsReadAndShowAsTheDayStoresThem) {
    struct Case {
        const wchar_t* typed;
        int32_t read;
    };
    const Case cases[] = {
        {L"", 0},           {L"abc", 0},        {L"8", 28800},        {L"7:30", 27000},
        {L"07:00:30", 25230}, {L"8x:15", 29700}, {L" 9 : 5", 32700}, {L"24:00", 86400},
        // Outside one day a time would reach the arithmetic as no stored day can.
        {L"-5:00", 0},      {L"99:00", 86400},  {L"99999999999", 86400},
    };
    for (const Case& c : cases) EXPECT_EQ(CCalendarTimesDlg::ParseTime(c.typed), c.read) << c.typed;
    EXPECT_EQ(CCalendarTimesDlg::FormatTime(0), L"");
    EXPECT_EQ(CCalendarTimesDlg::FormatTime(25200), L"07:00:00");
    EXPECT_EQ(CCalendarTimesDlg::FormatTime(86399), L"24:00:00");
    EXPECT_EQ(CCalendarTimesDlg::SpinPosition(86399, true), 288);
    EXPECT_EQ(CCalendarTimesDlg::SpinPosition(-1, false), 0);
    EXPECT_EQ(CCalendarTimesDlg::SpinPosition(27000 + 100, false), 90);

    // Friday typed as 07:00 to 24:00: stored as the day's end, shown 24:00:00.
    auto d = Open({}, true);
    d->Select(4);
    d->ShowSelection();
    Type(*d, 0, L"7:00");
    Type(*d, 1, L"24:00");
    const CWorkDay& friday = d->Calendar.WorkWeek.Days[5];
    EXPECT_EQ(friday.Start[0], 25200);
    EXPECT_EQ(friday.End[0], 86399);
    EXPECT_EQ(friday.WorkSeconds, 86400 - 25200);
    EXPECT_EQ(d->Times[1]->GetValue(), "24:00:00");
    EXPECT_EQ(d->Spins[1]->GetValue(), 288);
    EXPECT_EQ(d->Calendar.WorkWeek.Days[0].WorkSeconds, 4 * 8 * 3600 + 86400 - 25200);
    // A spin step: position times 300 seconds.
    d->SpinStep(1, 180);
    EXPECT_EQ(friday.End[0], 54000);
    EXPECT_EQ(d->Times[1]->GetValue(), "15:00:00");
    // Nothing selected: typing changes nothing.
    d->Select(-1);
    Type(*d, 0, L"3:00");
    EXPECT_EQ(friday.Start[0], 25200);
}

TEST_F(CalendarTimesDlgTest, ExceptionDaysFollowThePickersAndTheListKeepsASelection) {
    auto d = Open({4, 11, 20});
    ASSERT_EQ(d->List->GetCount(), 3u);
    EXPECT_EQ(d->Selection(), -1) << "nothing selected at the start";
    d->Select(1);
    d->ShowSelection();
    EXPECT_EQ(d->ExceptionName->GetValue(), "May 11");
    // A finish picked before the start becomes the end of the start's day.
    d->LastDay->SetDate(Date(2026, 5, 2));
    d->DayChanged(false);
    CHoliday* e = d->SelectedException();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->StartDate, TIME::MakeTime(2026, 5, 11));
    EXPECT_EQ(e->FinishDate, TIME::MakeTime(2026, 5, 11) + kDay - 1);
    d->LastDay->SetDate(Date(2026, 5, 13));
    d->DayChanged(false);
    EXPECT_EQ(e->FinishDate, TIME::MakeTime(2026, 5, 13) + kDay - 1);
    // The name edit renames the list entry and keeps it selected.
    d->ExceptionName->ChangeValue(L"Crane service");
    d->ExceptionNameChanged();
    EXPECT_EQ(d->List->GetString(1), "Crane service");
    EXPECT_EQ(d->Selection(), 1);

    // Deleting the last entry selects the one before it; deleting the only
    // one leaves nothing selected and hides the exception controls.
    d->Select(2);
    d->DeleteException();
    EXPECT_EQ(d->Selection(), 1);
    EXPECT_EQ(d->Calendar.GetExceptionCount(), 2);
    d->Select(0);
    d->DeleteException();
    EXPECT_EQ(d->Selection(), 0) << "the same index, now the next entry";
    EXPECT_EQ(d->List->GetString(0), "Crane service");
    d->DeleteException();
    EXPECT_EQ(d->Selection(), -1);
    EXPECT_FALSE(d->ExceptionName->IsShown());
    EXPECT_FALSE(d->DeleteButton->IsEnabled());
}

// A new exception takes today; its typed first day moves it to its place
// in date order, still selected.
TEST_F(CalendarTimesDlgTest, AnExceptionGivenAnotherDayKeepsTheListInDateOrder) {
    auto d = Open({4, 11, 20});
    d->AddException();
    CHoliday* added = d->SelectedException();
    ASSERT_TRUE(added);
    d->FirstDay->SetDate(Date(2026, 5, 12));
    d->DayChanged(true);
    ASSERT_EQ(d->Calendar.GetExceptionCount(), 4);
    for (int i = 1; i < d->Calendar.GetExceptionCount(); ++i)
        EXPECT_LT(d->Calendar.GetException(i - 1).StartDate, d->Calendar.GetException(i).StartDate) << i;
    EXPECT_EQ(d->Selection(), 2);
    EXPECT_EQ(d->SelectedException(), added);
    EXPECT_EQ(added->StartDate, TIME::MakeTime(2026, 5, 12));
    EXPECT_EQ(d->List->GetString(1), "May 11");
}

TEST_F(CalendarTimesDlgTest, AddingTodayReplacesAnExceptionOfExactlyThatDay) {
    auto d = Open({});
    const CFill savedFill = Options().HolidayFill;
    Options().HolidayFill.SetColor(0xFF336699u);
    d->AddException();
    ASSERT_EQ(d->Calendar.GetExceptionCount(), 1);
    CHoliday* e = d->SelectedException();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Name, LoadResString(441));
    EXPECT_EQ(e->StartDate, TIME::MakeTime(2026, 12, 18));
    EXPECT_EQ(e->FinishDate, TIME::MakeTime(2026, 12, 19) - 1);
    EXPECT_EQ(e->WorkDay.WorkSeconds, 0);
    EXPECT_TRUE(e->Fill == Options().HolidayFill);
    Options().HolidayFill = savedFill;
    // Made a working day, then added again: the new one replaces it.
    d->MakeDefaultDay();
    EXPECT_EQ(e->WorkDay.WorkSeconds, 8 * 3600);
    d->AddException();
    ASSERT_EQ(d->Calendar.GetExceptionCount(), 1);
    EXPECT_EQ(d->Calendar.GetException(0).WorkDay.WorkSeconds, 0);
    EXPECT_EQ(d->Selection(), 0);
    // Delete all, then the public holidays.
    d->DeleteAllExceptions();
    EXPECT_EQ(d->Calendar.GetExceptionCount(), 0);
    d->PublicHolidays();
    EXPECT_GT(d->Calendar.GetExceptionCount(), 50);
    EXPECT_EQ(d->Selection(), 0);
}

TEST_F(CalendarTimesDlgTest, ModesDecideTheNameTheNewExceptionAndTheLock) {
    {
        // The default times: the name stays, a new exception is named for
        // them, not by a flag's caption.
        auto d = std::make_unique<CCalendarTimesDlg>(nullptr);
        d->Calendar.Name = L"Document";
        d->DefaultTimes = true;
        d->WeekdayMode = false;
        d->InitControls();
        EXPECT_FALSE(d->CalendarName->IsShown());
        d->CalendarName->ChangeValue(L"Other");
        d->AddException();
        EXPECT_EQ(d->Calendar.GetException(0).Name, L"Default times");
        EXPECT_NE(d->Calendar.GetException(0).Name, LoadResString(827));
        d->OnOk();
        EXPECT_EQ(d->Calendar.Name, L"Document");
    }
    {
        // A plain calendar takes the edited name.
        auto d = Open({4});
        d->CalendarName->ChangeValue(L"Night shift");
        d->OnOk();
        EXPECT_EQ(d->Calendar.Name, L"Night shift");
    }
    {
        // A preselected exception is edited alone.
        auto d = std::make_unique<CCalendarTimesDlg>(nullptr);
        for (int day : {4, 11}) d->Calendar.AddException(TIME::MakeTime(2026, 5, day), TIME::MakeTime(2026, 5, day), L"x");
        d->WeekdayMode = false;
        d->Preselected = 1;
        d->PreselectionCheck = 1;
        d->InitControls();
        EXPECT_EQ(d->Selection(), 1);
        EXPECT_FALSE(d->List->IsEnabled());
        EXPECT_FALSE(d->AddButton->IsEnabled());
        EXPECT_FALSE(d->DeleteButton->IsEnabled());
        EXPECT_TRUE(d->Times[0]->IsEnabled());
    }
}

TEST_F(CalendarTimesDlgTest, APresetFillsTheSelectedDayAndNothingWithoutOne) {
    auto& presets = Options().WorkTimes;
    const auto saved = presets;
    presets.clear();
    CVexoData::GlobalHoliday twoShifts;
    twoShifts.Name = L"Two shifts";
    twoShifts.Day.Start[0] = 6 * 3600;
    twoShifts.Day.End[0] = 14 * 3600;
    twoShifts.Day.Start[1] = 14 * 3600;
    twoShifts.Day.End[1] = 22 * 3600;
    presets.push_back(twoShifts);
    auto d = Open({}, true);
    d->ApplyPreset(0);
    EXPECT_EQ(d->Calendar.WorkWeek.Days[1].WorkSeconds, 8 * 3600) << "no selection: nothing";
    d->Select(5);
    d->ApplyPreset(0);
    EXPECT_EQ(d->Calendar.WorkWeek.Days[6].WorkSeconds, 16 * 3600);
    EXPECT_EQ(d->Times[3]->GetValue(), "22:00:00");
    d->ApplyPreset(7);
    EXPECT_EQ(d->Calendar.WorkWeek.Days[6].WorkSeconds, 16 * 3600) << "no such preset";
    d->MakeNonWorking();
    EXPECT_EQ(d->Calendar.WorkWeek.Days[6].WorkSeconds, 0);
    EXPECT_EQ(d->Times[0]->GetValue(), "");
    presets = saved;
}

TEST_F(CalendarTimesDlgTest, TheShippedPresetsReadAsWholeDays) {
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    ASSERT_TRUE(source) << "the tests run from the build";
    CVexoData& options = Options();
    const auto saved = options.WorkTimes;
    const std::wstring folder = options.ConfigFolder;
    options.ConfigFolder = FromUtf8(std::string(source) + "/resources/User_3_5/");
    options.LoadWorkTimes();
    options.ConfigFolder = folder;
    ASSERT_GE(options.WorkTimes.size(), 5u);
    for (const auto& preset : options.WorkTimes) {
        EXPECT_FALSE(preset.Name.empty());
        EXPECT_GT(preset.Day.WorkSeconds, 0) << ToUtf8(preset.Name);
        EXPECT_LE(preset.Day.WorkSeconds, 86400) << ToUtf8(preset.Name);
    }
    EXPECT_EQ(options.WorkTimes[0].Name, L"Day shift");
    EXPECT_EQ(options.WorkTimes[0].Day.WorkSeconds, 8 * 3600);
    // The night shift runs to the end of the day.
    auto d = Open({}, true);
    d->Select(4);
    for (size_t i = 0; i < options.WorkTimes.size(); ++i)
        if (options.WorkTimes[i].Name == L"Night shift") d->ApplyPreset(static_cast<int>(i));
    EXPECT_EQ(d->Calendar.WorkWeek.Days[5].WorkSeconds, 8 * 3600);
    EXPECT_EQ(d->Times[3]->GetValue(), "24:00:00");
    options.WorkTimes = saved;
}

TEST_F(CalendarTimesDlgTest, ExportedExceptionsComeBackByNameAndDays) {
    TempFolder folder;
    auto d = Open({});
    const std::wstring names[] = {L"Plain", L"Comma, semicolon; and \\", L"Two\nlines", L"Äitienpäivä",
                                  std::wstring(120, L'ö')};
    int day = 4;
    for (const std::wstring& name : names) {
        const TimeValue t = TIME::MakeTime(2026, 5, day);
        d->Calendar.AddException(t, t + (day == 10 ? 2 * kDay : 0), name);
        day += 3;
    }
    d->FillList();
    const std::wstring path = folder.File("exceptions.ics");
    ASSERT_TRUE(d->ExportFile(path));
    std::ifstream in(PathOf(path), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:", 0), 0u);
    EXPECT_NE(text.find("DTSTART:20260504T000000\r\n"), std::string::npos);
    EXPECT_NE(text.find("DTEND:20260504T235959\r\n"), std::string::npos);
    EXPECT_NE(text.find("SUMMARY:Comma\\, semicolon\\; and \\\\\r\n"), std::string::npos);
    EXPECT_NE(text.find("SUMMARY:Two\\nlines\r\n"), std::string::npos);
    // Every line ends in CR LF and holds at most 75 octets.
    size_t from = 0, lines = 0;
    while (from < text.size()) {
        const size_t end = text.find("\r\n", from);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end - from, 75u) << text.substr(from, end - from);
        EXPECT_EQ(text.substr(from, end - from).find('\n'), std::string::npos);
        from = end + 2;
        ++lines;
    }
    EXPECT_GT(lines, 10u);

    // Read back into an empty calendar: each exception by its name and days.
    auto back = Open({});
    ASSERT_TRUE(back->ImportFile(path));
    ASSERT_EQ(back->Calendar.GetExceptionCount(), d->Calendar.GetExceptionCount());
    for (int i = 0; i < d->Calendar.GetExceptionCount(); ++i) {
        const CHoliday& a = d->Calendar.GetException(i);
        const CHoliday& b = back->Calendar.GetException(i);
        EXPECT_EQ(b.Name, a.Name);
        EXPECT_EQ(b.StartDate, a.StartDate);
        EXPECT_EQ(b.FinishDate, a.FinishDate);
        EXPECT_EQ(b.WorkDay.WorkSeconds, 0) << "a whole day without work";
    }
    EXPECT_EQ(back->List->GetCount(), 5u);
    EXPECT_TRUE(messages.texts.empty());

    // Another reader of the format takes the same events.
    const std::string script = (folder.path / "read.py").string();
    {
        std::ofstream py(script);
        py << "import icalendar, sys\n"
              "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
              "for e in cal.walk('VEVENT'):\n"
              "    print(e.get('DTSTART').dt.strftime('%Y%m%d'), e.get('DTEND').dt.strftime('%Y%m%d'),\n"
              "          str(e.get('SUMMARY')).encode('unicode_escape').decode('ascii'))\n";
    }
    const std::string command = "/usr/bin/python3 " + script + " '" + ToUtf8(path) + "' 2>&1";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        ::pclose(p);
    }
    EXPECT_NE(out.find("20260504 20260504 Plain"), std::string::npos) << out;
    EXPECT_NE(out.find("20260507 20260507 Comma, semicolon; and \\\\"), std::string::npos) << out;
    EXPECT_NE(out.find("20260510 20260512 Two\\nlines"), std::string::npos) << out;
    EXPECT_NE(out.find("\\xc4itienp\\xe4iv\\xe4"), std::string::npos) << out;
    std::string longName;
    for (int i = 0; i < 120; ++i) longName += "\\xf6";
    EXPECT_NE(out.find(longName + "\n"), std::string::npos) << "a folded name comes back whole: " << out;
}

TEST_F(CalendarTimesDlgTest, AFileThatDoesNotReadLeavesTheWorkingCopyAsItWas) {
    TempFolder folder;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string event = "BEGIN:VEVENT\r\nDTSTART:20260601T000000\r\nDTEND:20260601T235959\r\nSUMMARY:x\r\nEND:VEVENT\r\n";
    const Case cases[] = {
        {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20)},
        {"a calendar without its end", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + event},
        {"an event without a start",
         "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:x\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"},
        {"an event cut off", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20260601T000000\r\n"},
        {"an empty file", ""},
    };
    for (const Case& c : cases) {
        messages.texts.clear();
        const std::wstring path = folder.File("bad.ics");
        {
            std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        auto d = Open({4, 11});
        d->Select(1);
        d->ShowSelection();
        EXPECT_FALSE(d->ImportFile(path)) << c.what;
        EXPECT_EQ(d->Calendar.GetExceptionCount(), 2) << c.what;
        EXPECT_EQ(d->List->GetCount(), 2u) << c.what;
        ASSERT_EQ(messages.texts.size(), 1u) << c.what;
        EXPECT_NE(messages.texts[0].find(L"bad.ics"), std::wstring::npos) << c.what << ": the message names the file";
    }
    // A file that cannot be written: a message, and no file left behind.
    messages.texts.clear();
    auto d = Open({4});
    const std::wstring nowhere = folder.File("missing/folder/out.ics");
    EXPECT_FALSE(d->ExportFile(nowhere));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find(L"out.ics"), std::wstring::npos);
}

// --- Hide periods ---

// The hide periods dialog as the opener runs it, with the periods a test
// checks and unchecks before OK.
struct ScriptedHidePeriods : ICalendarDialogs {
    bool EditCalendarTimes(const CCalendarTimesRequest&) override { return false; }
    bool HidePeriods(wxWindow*, CVexoDoc& doc) override {
        CHidePeriodsDlg dialog(nullptr);
        dialog.Document = &doc;
        dialog.InitControls();
        shown.clear();
        for (int code : CHidePeriodsDlg::Codes())
            if (dialog.IsChecked(code)) shown.push_back(code);
        if (uncheckAll) dialog.UncheckAll();
        for (auto [code, on] : changes) dialog.SetChecked(code, on);
        return !cancel && dialog.OnOk();
    }
    std::vector<std::pair<int, bool>> changes;
    std::vector<int> shown;
    bool uncheckAll = false, cancel = false;
};

struct HidePeriodsTest : ::testing::Test {
    void SetUp() override {
        SetMessageHost(&messages);
        SetCalendarDialogs(&dialogs);
        doc = std::make_unique<CVexoDoc>();
        doc->OnNewDocument();
        doc->CreateDefaultProject();
        doc->DocCalendar.Exceptions.RemoveAll();
        doc->DocCalendar.BuildExceptionIndex();
    }
    void TearDown() override {
        SetCalendarDialogs(nullptr);
        SetMessageHost(nullptr);
    }
    bool Run(std::vector<std::pair<int, bool>> changes) {
        dialogs.changes = std::move(changes);
        return HideDocumentPeriods(nullptr, doc.get());
    }
    int Count(TimeValue a, TimeValue b) const {
        int n = 0;
        for (int i = 0; i < doc->DocCalendar.GetExceptionCount(); ++i) {
            const CHoliday& e = doc->DocCalendar.GetException(i);
            if (e.StartDate == a && e.FinishDate == b) ++n;
        }
        return n;
    }
    PinnedZone zone{"Europe/Helsinki"};
    RecordingHost messages;
    ScriptedHidePeriods dialogs;
    std::unique_ptr<CVexoDoc> doc;
};

TEST(HidePeriodSpans, EveryPeriodIsWholeDaysOfItsYear) {
    struct Case {
        int code, year;
        int y0, m0, d0, y1, m1, d1;
    };
    const Case cases[] = {
        {1002, 2000, 2000, 4, 1, 2000, 6, 30},  {1004, 2039, 2039, 10, 1, 2039, 12, 31},
        {2002, 2000, 2000, 2, 1, 2000, 2, 29},  {2002, 2004, 2004, 2, 1, 2004, 2, 29},
        {2002, 2036, 2036, 2, 1, 2036, 2, 29},  {2002, 2001, 2001, 2, 1, 2001, 2, 28},
        {2002, 2039, 2039, 2, 1, 2039, 2, 28},  {2012, 2010, 2010, 12, 1, 2010, 12, 31},
        // ISO weeks: week 1 holds the first Thursday; 2000 has 52 weeks, so
        // its week 53 is the first week of 2001.
        {3001, 2000, 2000, 1, 3, 2000, 1, 9},   {3053, 2000, 2001, 1, 1, 2001, 1, 7},
        {3053, 2004, 2004, 12, 27, 2005, 1, 2}, {3001, 2021, 2021, 1, 4, 2021, 1, 10},
    };
    for (const Case& c : cases) {
        TimeValue a = 0, b = 0;
        ASSERT_TRUE(CHidePeriodsDlg::PeriodSpan(c.code, c.year, a, b)) << c.code;
        EXPECT_EQ(a, TIME::MakeTime(c.y0, c.m0, c.d0)) << c.code << " " << c.year;
        EXPECT_EQ(b, TIME::MakeTime(c.y1, c.m1, c.d1) + kDay - 1) << c.code << " " << c.year;
    }
    TimeValue a = 0, b = 0;
    for (int bad : {0, 1000, 1005, 2013, 3054, 4001}) EXPECT_FALSE(CHidePeriodsDlg::PeriodSpan(bad, 2000, a, b)) << bad;
    EXPECT_EQ(CHidePeriodsDlg::Codes().size(), 69u);
}

TEST_F(HidePeriodsTest, AQuarterHiddenIsFortyExceptionsShownCheckedAndOneStep) {
    // A day of the user's outside the quarter stays whatever happens.
    const TimeValue may = TIME::MakeTime(2012, 8, 6);
    doc->DocCalendar.AddException(may, may, L"Holiday");
    const int before = doc->DocCalendar.GetExceptionCount();
    ASSERT_TRUE(Run({{1002, true}}));
    EXPECT_EQ(doc->DocCalendar.GetExceptionCount(), before + 40);
    for (int y = 2000; y <= 2039; ++y)
        EXPECT_EQ(Count(TIME::MakeTime(y, 4, 1), TIME::MakeTime(y, 7, 1) - 1), 1) << y;
    const CHoliday& one = doc->DocCalendar.GetException(doc->DocCalendar.FindException(TIME::MakeTime(2020, 5, 5)));
    EXPECT_EQ(one.WorkDay.WorkSeconds, 0);
    EXPECT_TRUE(one.Name.empty());
    EXPECT_EQ(doc->DocCalendar.GetWorkTime(TIME::MakeTime(2020, 4, 1), TIME::MakeTime(2020, 7, 1)), 0);
    EXPECT_EQ(doc->UndoStack.size(), 1u) << "one step";

    // Opened again: the quarter shows checked; unchecked, exactly its forty go.
    ASSERT_TRUE(Run({{1002, false}}));
    EXPECT_EQ(dialogs.shown, std::vector<int>{1002});
    EXPECT_EQ(doc->DocCalendar.GetExceptionCount(), before);
    EXPECT_EQ(Count(may, may + kDay - 1), 1);
    // Undo gives the quarter back, undo again takes it away.
    ASSERT_EQ(doc->Undo(), 1);
    EXPECT_EQ(doc->DocCalendar.GetExceptionCount(), before + 40);
    ASSERT_EQ(doc->Undo(), 1);
    EXPECT_EQ(doc->DocCalendar.GetExceptionCount(), before);

    // Cancel leaves everything, and no step.
    const int steps = static_cast<int>(doc->UndoStack.size());
    dialogs.cancel = true;
    EXPECT_FALSE(Run({{1001, true}}));
    dialogs.cancel = false;
    EXPECT_EQ(doc->DocCalendar.GetExceptionCount(), before);
    EXPECT_EQ(static_cast<int>(doc->UndoStack.size()), steps);
}

TEST_F(HidePeriodsTest, ExceptionsOfTheUserInsideAHiddenPeriodGoOnlyWhenTheUserSaysSo) {
    // 1 to 15 April 2010, made in the calendar dialog, and a day in May 2031.
    doc->DocCalendar.AddException(TIME::MakeTime(2010, 4, 1), TIME::MakeTime(2010, 4, 15), L"Crane hire");
    // A month made hidden before lies inside the quarter too, but is a period.
    ASSERT_TRUE(Run({{2005, true}}));
    EXPECT_TRUE(messages.texts.empty()) << "nothing of the user's inside May";
    doc->DocCalendar.AddException(TIME::MakeTime(2031, 5, 2), TIME::MakeTime(2031, 5, 2), L"Inspection");
    const int before = doc->DocCalendar.GetExceptionCount();
    ASSERT_EQ(before, 42);

    messages.answer = Msg::IdNo;
    EXPECT_FALSE(Run({{1002, true}}));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find(L" 2 "), std::wstring::npos) << "how many go";
    EXPECT_NE(messages.texts[0].find(L"Crane hire"), std::wstring::npos) << "the message names one of them";
    EXPECT_EQ(doc->DocCalendar.GetExceptionCount(), before) << "No changes nothing";

    messages.answer = Msg::IdYes;
    ASSERT_TRUE(Run({{1002, true}}));
    // The quarter's forty replace the user's two and the month's forty,
    // which are appended again after them.
    EXPECT_EQ(doc->DocCalendar.GetExceptionCount(), 80);
    EXPECT_EQ(Count(TIME::MakeTime(2010, 4, 1), TIME::MakeTime(2010, 4, 16) - 1), 0);
    EXPECT_EQ(Count(TIME::MakeTime(2010, 5, 1), TIME::MakeTime(2010, 6, 1) - 1), 1);
    // Undo brings the user's exceptions back.
    ASSERT_EQ(doc->Undo(), 1);
    EXPECT_EQ(doc->DocCalendar.GetExceptionCount(), before);
    EXPECT_EQ(Count(TIME::MakeTime(2010, 4, 1), TIME::MakeTime(2010, 4, 16) - 1), 1);

    // A checked month written again takes what lies inside it again: the
    // question comes back while May stays checked, not once it is shown.
    messages.texts.clear();
    messages.answer = Msg::IdNo;
    EXPECT_FALSE(Run({{3040, true}}));
    EXPECT_EQ(messages.texts.size(), 1u);
    messages.texts.clear();
    ASSERT_TRUE(Run({{2005, false}, {3040, true}}));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(doc->DocCalendar.GetExceptionCount(), 2 + 40);
}

TEST_F(HidePeriodsTest, UncheckingEverythingRemovesEveryPeriodAndOnlyThem) {
    ASSERT_TRUE(Run({{1001, true}, {2001, true}, {3053, true}}));
    // The quarter first, then the month inside it, then the weeks.
    EXPECT_EQ(doc->DocCalendar.GetExceptionCount(), 120);
    const TimeValue user = TIME::MakeTime(2015, 9, 9);
    doc->DocCalendar.AddException(user, user, L"Kept");
    dialogs.uncheckAll = true;
    ASSERT_TRUE(Run({}));
    dialogs.uncheckAll = false;
    EXPECT_EQ(dialogs.shown, (std::vector<int>{1001, 2001, 3053}));
    ASSERT_EQ(doc->DocCalendar.GetExceptionCount(), 1);
    EXPECT_EQ(doc->DocCalendar.GetException(0).Name, L"Kept");
}

}  // namespace
}  // namespace lumora::test
