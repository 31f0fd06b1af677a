// The dialogs show and read their dates in the interface's date order, as
// the tables do: the pattern follows the program's date format, a date
// field shows its day in it, reads what is typed in it and blanks.
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <functional>

#include "GuiTestEnvironment.h"
#include "PinnedZone.h"
#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "ui/dialogs/DateTimePicker.h"
#include "ui/dialogs/DialogDates.h"
#include "ui/dialogs/ValueDialogs.h"

namespace lumora::test {
namespace {

class DialogDatesTest : public ::testing::Test {
protected:
    void TearDown() override { ProgramDateFormat = m_saved; }
    // Every date field under a window.
    static void Fields(wxWindow* w, std::vector<CVexoDateTime*>& out) {
        if (auto* f = dynamic_cast<CVexoDateTime*>(w)) out.push_back(f);
        for (wxWindow* child : w->GetChildren()) Fields(child, out);
    }
    static std::wstring Shown(CVexoDateTime* f) { return f->GetTextCtrl()->GetValue().ToStdWstring(); }

    PinnedZone zone;
    std::wstring m_saved = ProgramDateFormat;
};

TEST_F(DialogDatesTest, ThePatternIsTheProgramsDateOrderWithTheCentury) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"%d.%m.%y", L"%d.%m.%Y"},
        {L"%d.%m.%y %H:%M", L"%d.%m.%Y"},
        {L"%m/%d/%y", L"%m/%d/%Y"},
        {L"%Y-%m-%d", L"%Y-%m-%d"},
        {L"", L"%d.%m.%Y"},
    };
    for (const auto& [program, dialog] : cases) {
        ProgramDateFormat = program;
        EXPECT_EQ(DialogDateFormat(), dialog) << program;
    }
}

TEST_F(DialogDatesTest, ADayReadsBackAsItWasWritten) {
    ProgramDateFormat = L"%d.%m.%y";
    const TimeValue day = TIME::MakeTime(2026, 12, 29);
    EXPECT_EQ(DialogDateText(day), L"29.12.2026");
    EXPECT_EQ(DialogDateText(day + 3600 * 15), L"29.12.2026");
    EXPECT_EQ(DialogDateText(0), L"");
    for (TimeValue t : {TIME::MakeTime(2026, 1, 2), TIME::MakeTime(2027, 2, 28), TIME::MakeTime(2030, 10, 31)})
        EXPECT_EQ(ParseDialogDate(DialogDateText(t)), t) << DialogDateText(t);
    EXPECT_EQ(ParseDialogDate(L"3.1.2027"), TIME::MakeTime(2027, 1, 3)) << "day first";
    EXPECT_EQ(ParseDialogDate(L"not a date"), 0);
    EXPECT_EQ(ParseDialogDate(L"31.2.2027"), 0) << "no such day";
    EXPECT_EQ(ParseDialogDate(L"3.1.27"), TIME::MakeTime(2027, 1, 3)) << "a short year when the typing is over";
    EXPECT_EQ(ParseDialogDate(L"3.1.27", false), 0) << "while typing, a short year may grow";
    EXPECT_EQ(ParseDialogDate(L"3.1.", false), 0);
    ProgramDateFormat = L"%m/%d/%y";
    EXPECT_EQ(DialogDateText(day), L"12/29/2026");
    EXPECT_EQ(ParseDialogDate(L"1/3/2027"), TIME::MakeTime(2027, 1, 3)) << "month first";
}

TEST_F(DialogDatesTest, EveryDialogsDateFieldShowsItsDayInTheInterfacesOrder) {
    ProgramDateFormat = L"%d.%m.%y";
    const TimeValue from = TIME::MakeTime(2026, 12, 29), to = TIME::MakeTime(2027, 1, 15);
    struct Case {
        const char* what;
        std::function<wxDialog*()> open;
        std::vector<std::wstring> shown;
    };
    const Case cases[] = {
        {"values between two dates",
         [&] {
             auto* d = new CVexoBetweenDlg(nullptr);
             d->DateMode = true;
             d->From = from;
             d->To = to;
             d->InitDialog();
             return d;
         },
         {L"29.12.2026", L"15.01.2027"}},
        {"a period",
         [&] {
             auto* d = new CPeriodDlg(nullptr);
             d->Start = from;
             d->End = to;
             d->InitDialog();
             return d;
         },
         {L"29.12.2026", L"15.01.2027"}},
    };
    for (const Case& c : cases) {
        wxDialog* dialog = c.open();
        std::vector<CVexoDateTime*> fields;
        Fields(dialog, fields);
        ASSERT_EQ(fields.size(), c.shown.size()) << c.what;
        for (size_t k = 0; k < fields.size(); ++k) {
            EXPECT_EQ(Shown(fields[k]), c.shown[k]) << c.what;
            EXPECT_EQ(Shown(fields[k]), DialogDateText(fields[k]->GetTimeValue())) << c.what;
        }
        dialog->Destroy();
    }
}

TEST_F(DialogDatesTest, AFieldReadsATypedDayKeepsItsTimeOfDayAndBlanks) {
    ProgramDateFormat = L"%d.%m.%y";
    wxFrame frame(nullptr, wxID_ANY, "dates");
    auto* field = new CVexoDateTime(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    std::vector<TimeValue> told;
    field->Bind(wxEVT_DATE_CHANGED, [&](wxDateEvent&) { told.push_back(field->GetTimeValue()); });
    field->SetTimeValue(TIME::MakeTime(2026, 12, 29) + 8 * 3600);
    EXPECT_EQ(Shown(field), L"29.12.2026");
    EXPECT_TRUE(told.empty()) << "a date set by the program is not told";
    // Typing: a half-typed text changes nothing, a whole date does.
    field->GetTextCtrl()->SetValue(L"3.1.");
    EXPECT_EQ(field->GetTimeValue(), TIME::MakeTime(2026, 12, 29) + 8 * 3600);
    field->GetTextCtrl()->SetValue(L"3.1.2027");
    EXPECT_EQ(field->GetTimeValue(), TIME::MakeTime(2027, 1, 3) + 8 * 3600);
    ASSERT_EQ(told.size(), 1u);
    // A day picked from the month.
    field->Pick(wxDateTime(14, wxDateTime::Feb, 2027));
    EXPECT_EQ(Shown(field), L"14.02.2027");
    EXPECT_EQ(field->GetTimeValue(), TIME::MakeTime(2027, 2, 14) + 8 * 3600);
    field->GetTextCtrl()->SetValue(L"");
    EXPECT_TRUE(field->IsBlank());
    EXPECT_EQ(field->GetTimeValue(), 0);
    EXPECT_EQ(told.size(), 3u);
    field->SetTimeValue(TIME::MakeTime(2027, 3, 1));
    field->ClearDate(true);
    EXPECT_EQ(Shown(field), L"");
    EXPECT_EQ(told.back(), 0);
}

}  // namespace
}  // namespace lumora::test
