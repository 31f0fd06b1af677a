// The value, range, date, period, value-list and target dialogs, driven
// through their controls: what each hands back on OK, that Cancel keeps the
// caller's input, and the value list's stored form.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include "GuiTestEnvironment.h"
#include "PinnedZone.h"
#include "model/core/Time.h"
#include "ui/dialogs/DateTimePicker.h"
#include "ui/dialogs/ValueDialogs.h"
#include "views/grid/CellEdit.h"

namespace lumora::test {
namespace {

void Click(wxWindow& dialog, int id) {
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(dialog.FindWindow(id));
    dialog.GetEventHandler()->ProcessEvent(e);
}

// Answers the next modal dialog of type D while its loop runs.
template <class D, class F>
void WhenModal(F answer) {
    wxTheApp->CallAfter([answer] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<D*>(w); d && d->IsModal()) answer(*d);
    });
}

TEST(FilterValueDlg, FillsFromItsMembersAndHandsBackOnlyOnOk) {
    struct Case {
        const char* what;
        std::wstring caption, prompt, checkCaption;
        bool checked, hide;
        std::wstring typed;
        bool tick;  // the check box is ticked before OK
        std::wstring title, promptShown, checkShown;
        bool checkedAfter;
    };
    const Case cases[] = {
        {"texts replace the template's", L"Split", L"Step:", L"Again", true, false, L"2,5", false, L"Split", L"Step:",
         L"Again", true},
        {"empty texts keep the template's", L"", L"", L"", false, false, L"x", true, L"Value", L"Value:",
         L"Exact match", true},
        // Hidden: the state comes from the box, which the dialog never set.
        {"a hidden box answers what it holds", L"", L"", L"", true, true, L"y", false, L"Value", L"Value:",
         L"Exact match", false},
    };
    for (const Case& c : cases) {
        CFilterValueDlg dialog(nullptr);
        dialog.Caption = c.caption;
        dialog.Prompt = c.prompt;
        dialog.CheckCaption = c.checkCaption;
        dialog.Checked = c.checked;
        dialog.HideCheck = c.hide;
        dialog.Value = L"start";
        dialog.InitDialog();
        EXPECT_EQ(dialog.GetTitle(), wxString(c.title)) << c.what;
        EXPECT_EQ(dialog.PromptText->GetLabel(), wxString(c.promptShown)) << c.what;
        EXPECT_EQ(dialog.CheckBox->GetLabel(), wxString(c.checkShown)) << c.what;
        EXPECT_EQ(dialog.CheckBox->IsShown(), !c.hide) << c.what;
        EXPECT_EQ(dialog.Edit->GetValue(), "start") << c.what;
        long from = -1, to = -1;
        dialog.Edit->GetSelection(&from, &to);
        EXPECT_EQ(to - from, 5) << c.what;
        dialog.Edit->ChangeValue(wxString(c.typed));
        if (c.tick) dialog.CheckBox->SetValue(true);
        Click(dialog, wxID_OK);
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK) << c.what;
        EXPECT_EQ(dialog.Value, c.typed) << c.what;
        EXPECT_EQ(dialog.Checked, c.checkedAfter) << c.what;
    }
}

TEST(FilterValueDlg, AHundredThousandCharactersComeBackWhole) {
    const std::wstring longText(100000, L'w');
    CFilterValueDlg dialog(nullptr);
    dialog.Value = longText;
    dialog.InitDialog();
    Click(dialog, wxID_OK);
    EXPECT_EQ(dialog.Value.size(), longText.size());
    EXPECT_TRUE(dialog.Value == longText);
    // Edited, it is what the edit holds.
    CFilterValueDlg edited(nullptr);
    edited.Value = longText;
    edited.InitDialog();
    edited.Edit->ChangeValue("short");
    Click(edited, wxID_OK);
    EXPECT_EQ(edited.Value, L"short");
}

TEST(ValueQuestions, CancelKeepsTheCallersInputAndNoDialogsAnswerFalse) {
    CWxValueDialogs dialogs;
    SetValueDialogs(&dialogs);
    CValueQuestion q;
    q.Value = L"kept";
    q.Checked = true;
    WhenModal<CFilterValueDlg>([](CFilterValueDlg& d) {
        d.Edit->ChangeValue("typed");
        d.CheckBox->SetValue(false);
        d.EndModal(wxID_CANCEL);
    });
    EXPECT_FALSE(AskValue(q));
    EXPECT_EQ(q.Value, L"kept");
    EXPECT_TRUE(q.Checked);
    WhenModal<CFilterValueDlg>([](CFilterValueDlg& d) {
        d.Edit->ChangeValue("typed");
        Click(d, wxID_OK);
    });
    EXPECT_TRUE(AskValue(q));
    EXPECT_EQ(q.Value, L"typed");

    std::vector<std::wstring> values = {L"", L"a"};
    WhenModal<CValuesDlg>([](CValuesDlg& d) {
        d.List->SetString(1, "changed");
        d.EndModal(wxID_CANCEL);
    });
    EXPECT_FALSE(EditValueList(nullptr, &values));
    EXPECT_EQ(values, (std::vector<std::wstring>{L"", L"a"}));

    SetValueDialogs(nullptr);
    TimeValue t = 5;
    EXPECT_FALSE(AskValue(q));
    EXPECT_FALSE(AskDateTime(nullptr, L"", t));
    EXPECT_FALSE(EditValueList(nullptr, &values));
    EXPECT_EQ(t, 5);
}

TEST(MultiLineEditDlg, ShowsTheTextSelectedAndReturnsTheEdit) {
    CMultiLineEditDlg dialog(nullptr);
    dialog.Caption = L"Save comment";
    dialog.Text = L"line 1\nline 2";
    dialog.InitDialog();
    EXPECT_EQ(dialog.GetTitle(), "Save comment");
    EXPECT_TRUE(dialog.Edit->IsMultiLine());
    EXPECT_EQ(dialog.Edit->GetStringSelection(), "line 1\nline 2");
    dialog.Edit->ChangeValue("new");
    Click(dialog, wxID_OK);
    EXPECT_EQ(dialog.Text, L"new");
}

TEST(VexoBetweenDlg, TextModeStartsEmptyAndDateModeShowsItsDates) {
    PinnedZone zone;
    const TimeValue may4 = TIME::MakeTime(2026, 5, 4, 10, 30), may20 = TIME::MakeTime(2026, 5, 20);
    {
        CVexoBetweenDlg dialog(nullptr);
        dialog.FromText = L"set before";
        dialog.ToText = L"also set";
        dialog.From = may4;
        dialog.InitDialog();
        EXPECT_EQ(dialog.FromEdit->GetValue(), "");
        EXPECT_EQ(dialog.ToEdit->GetValue(), "");
        EXPECT_FALSE(dialog.FromDate->IsShown());
        dialog.FromEdit->ChangeValue("3");
        dialog.ToEdit->ChangeValue("9");
        Click(dialog, wxID_OK);
        EXPECT_EQ(dialog.FromText, L"3");
        EXPECT_EQ(dialog.ToText, L"9");
        // Text mode hands back no dates.
        EXPECT_EQ(dialog.From, may4);
    }
    {
        TIME::SetFixedNow(TIME::MakeTime(2026, 6, 1, 9));
        CVexoBetweenDlg dialog(nullptr);
        dialog.DateMode = true;
        dialog.From = may4;
        dialog.To = 0;
        dialog.InitDialog();
        EXPECT_FALSE(dialog.FromEdit->IsShown());
        EXPECT_TRUE(dialog.ToDate->IsShown());
        EXPECT_EQ(dialog.FromDate->GetTimeValue(), may4);
        // No date: the picker proposes today.
        EXPECT_EQ(dialog.ToDate->GetTimeValue(), TIME::MakeTime(2026, 6, 1));
        dialog.ToDate->SetTimeValue(may20);
        Click(dialog, wxID_OK);
        EXPECT_EQ(dialog.From, may4);
        EXPECT_EQ(dialog.To, may20);
        TIME::SetFixedNow(0);
    }
}

TEST(SelectDateDlg, OkPutsThePickersTimeOnTheDayAndNowKeepsSeconds) {
    PinnedZone zone;
    const TimeValue start = TIME::MakeTime(2026, 3, 10, 13, 15, 42);
    {
        CSelectDateDlg dialog(nullptr);
        dialog.Time = start;
        dialog.InitDialog();
        EXPECT_EQ(dialog.Calendar->GetDate().GetDay(), 10);
        EXPECT_EQ(dialog.SecondsOfDay(), 13 * 3600 + 15 * 60 + 42);
        dialog.Calendar->SetDate(wxDateTime(24, wxDateTime::Mar, 2026));
        Click(dialog, CSelectDateDlg::IdEight);
        EXPECT_EQ(dialog.SecondsOfDay(), 28800);
        Click(dialog, wxID_OK);
        EXPECT_EQ(dialog.Time, TIME::MakeTime(2026, 3, 24, 8));
    }
    {
        CSelectDateDlg dialog(nullptr);
        dialog.Time = start;
        dialog.InitDialog();
        Click(dialog, CSelectDateDlg::IdSixteen);
        Click(dialog, wxID_OK);
        EXPECT_EQ(dialog.Time, TIME::MakeTime(2026, 3, 10, 16));
    }
    {
        const TimeValue now = TIME::MakeTime(2026, 7, 1, 11, 22, 33);
        TIME::SetFixedNow(now);
        CSelectDateDlg dialog(nullptr);
        dialog.Time = start;
        dialog.InitDialog();
        Click(dialog, CSelectDateDlg::IdNow);
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
        EXPECT_EQ(dialog.Time, now);
        TIME::SetFixedNow(0);
    }
}

TEST(PeriodDlg, ShowsAndTakesBothDates) {
    PinnedZone zone;
    CPeriodDlg dialog(nullptr);
    dialog.Start = TIME::MakeTime(2026, 1, 5);
    dialog.End = TIME::MakeTime(2026, 2, 27);
    dialog.InitDialog();
    EXPECT_EQ(dialog.StartDate->GetTimeValue(), TIME::MakeTime(2026, 1, 5));
    dialog.EndDate->SetTimeValue(TIME::MakeTime(2026, 3, 31));
    Click(dialog, wxID_OK);
    EXPECT_EQ(dialog.Start, TIME::MakeTime(2026, 1, 5));
    EXPECT_EQ(dialog.End, TIME::MakeTime(2026, 3, 31));
}

std::vector<std::wstring> Entries(const CValuesDlg& d) { return d.Entries(); }

TEST(ValuesDlg, StoresAnEmptyValueFirstAndThenTheTextsInOrder) {
    struct Case {
        const char* what;
        std::vector<std::wstring> given;
        std::vector<std::wstring> entries;  // shown after initialisation
        std::vector<std::wstring> stored;
        bool byCloseBox;
    };
    const Case cases[] = {
        {"a, (empty), b", {L"a", L"", L"b"}, {L"a", L"", L"b", L""}, {L"", L"a", L"b"}, false},
        {"only empty entries", {L"", L""}, {L"", L""}, {}, false},
        {"nothing", {}, {L""}, {}, false},
        {"the close box stores as OK", {L"x", L"", L"y"}, {L"x", L"", L"y", L""}, {L"", L"x", L"y"}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> values = c.given;
        CValuesDlg dialog(nullptr);
        dialog.Values = &values;
        dialog.InitDialog();
        EXPECT_EQ(Entries(dialog), c.entries) << c.what;
        EXPECT_EQ(dialog.List->GetSelection(), 0) << c.what;
        EXPECT_FALSE(dialog.Shown->IsEnabled()) << c.what;
        EXPECT_EQ(dialog.Shown->GetValue(), wxString(c.entries[0])) << c.what;
        if (c.byCloseBox) dialog.Close();
        else Click(dialog, wxID_OK);
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK) << c.what;
        EXPECT_EQ(values, c.stored) << c.what;
    }
}

TEST(ValuesDlg, EditsInPlaceAndKeepsABlankLastEntry) {
    std::vector<std::wstring> values = {L"a", L"b"};
    CValuesDlg dialog(nullptr);
    dialog.Values = &values;
    dialog.InitDialog();
    CVexoListBox& list = *dialog.List;
    ASSERT_EQ(Entries(dialog), (std::vector<std::wstring>{L"a", L"b", L""}));

    // Typed into the blank last entry: a new blank below it.
    list.StartEdit(2, "c");
    ASSERT_TRUE(list.IsEditing());
    EXPECT_EQ(list.Editor()->GetValue(), "c");
    EXPECT_EQ(list.Editor()->GetInsertionPoint(), 1);
    list.EndEdit(true, 2);
    EXPECT_EQ(Entries(dialog), (std::vector<std::wstring>{L"a", L"b", L"c", L""}));

    // F2 then Escape leaves the text.
    list.Select(0);
    EXPECT_TRUE(list.HandleKey(WXK_F2, false));
    list.Editor()->ChangeValue("zzz");
    list.EndEdit(false, 0);
    EXPECT_EQ(list.GetString(0), "a");

    // Up on the first entry and Ctrl+Up there move nothing; Down moves.
    dialog.OnUp();
    EXPECT_TRUE(list.HandleKey(WXK_UP, true));
    EXPECT_EQ(list.GetString(0), "a");
    Click(dialog, CValuesDlg::IdDown);
    EXPECT_EQ(Entries(dialog), (std::vector<std::wstring>{L"b", L"a", L"c", L""}));
    EXPECT_EQ(list.GetSelection(), 1);
    EXPECT_EQ(dialog.Shown->GetValue(), "a");

    // Insert before the selection and edit it; Delete keeps the index.
    Click(dialog, CValuesDlg::IdInsert);
    EXPECT_TRUE(list.IsEditing());
    EXPECT_EQ(list.EditedEntry(), 1);
    list.Editor()->ChangeValue("new");
    list.EndEdit(true, -1);
    EXPECT_EQ(Entries(dialog), (std::vector<std::wstring>{L"b", L"new", L"a", L"c", L""}));
    list.Select(2);
    Click(dialog, CValuesDlg::IdDelete);
    EXPECT_EQ(Entries(dialog), (std::vector<std::wstring>{L"b", L"new", L"c", L""}));
    EXPECT_EQ(list.GetSelection(), 2);
    // Deleting the blank last entry brings a new one.
    list.Select(3);
    Click(dialog, CValuesDlg::IdDelete);
    EXPECT_EQ(Entries(dialog), (std::vector<std::wstring>{L"b", L"new", L"c", L""}));

    // With entries but no selection, Insert adds nothing.
    list.Select(-1);
    Click(dialog, CValuesDlg::IdInsert);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_FALSE(list.IsEditing());

    // An edit still open at OK is kept.
    list.StartEdit(0);
    list.Editor()->ChangeValue("first");
    Click(dialog, wxID_OK);
    EXPECT_EQ(values, (std::vector<std::wstring>{L"", L"first", L"new", L"c"}));
}

TEST(ValuesDlg, StartsOnTheGivenTextsEntryAndHandsBackThePickedOne) {
    CWxValueDialogs dialogs;
    SetValueDialogs(&dialogs);
    enum class Answer { Ok, CloseBox, Cancel };
    struct Case {
        const char* what;
        std::wstring start;
        int startsOn;  // entry selected when the dialog opens
        int pick;      // entry selected before the answer (-1: none)
        Answer answer;
        std::wstring chosen;  // what the caller holds afterwards
    };
    // The list shows the stored blank, North, South, West and the blank last entry.
    const Case cases[] = {
        {"the text's entry starts selected and OK keeps it", L"South", 2, 2, Answer::Ok, L"South"},
        {"another entry picked", L"South", 2, 3, Answer::Ok, L"West"},
        {"a text not in the list starts on the first entry", L"East", 0, 1, Answer::Ok, L"North"},
        {"a text not in the list and no pick: OK keeps it", L"East", 0, 0, Answer::Ok, L"East"},
        {"a text not in the list and no pick: the close box keeps it", L"East", 0, 0, Answer::CloseBox, L"East"},
        {"the close box hands back a pick as OK does", L"East", 0, 2, Answer::CloseBox, L"South"},
        {"the blank entry picked empties the text", L"West", 3, 4, Answer::Ok, L""},
        {"no entry selected keeps the text", L"North", 1, -1, Answer::Ok, L"North"},
        {"Cancel keeps the text", L"South", 2, 1, Answer::Cancel, L"South"},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> values = {L"", L"North", L"South", L"West"};
        std::wstring chosen = c.start;
        int startedOn = -2;
        WhenModal<CValuesDlg>([&c, &startedOn](CValuesDlg& d) {
            startedOn = d.List->GetSelection();
            d.List->Select(c.pick);
            if (c.answer == Answer::Ok) Click(d, wxID_OK);
            else if (c.answer == Answer::CloseBox) d.Close();
            else d.EndModal(wxID_CANCEL);
        });
        EXPECT_EQ(PickFromValueList(nullptr, &values, chosen), c.answer != Answer::Cancel) << c.what;
        EXPECT_EQ(startedOn, c.startsOn) << c.what;
        EXPECT_EQ(chosen, c.chosen) << c.what;
        EXPECT_EQ(values, (std::vector<std::wstring>{L"", L"North", L"South", L"West"})) << c.what;
    }
    SetValueDialogs(nullptr);
    std::wstring chosen = L"kept";
    EXPECT_FALSE(PickFromValueList(nullptr, nullptr, chosen));
    EXPECT_EQ(chosen, L"kept");
}

TEST(ValuesDlg, WithoutAListShowsAnEmptyListAndChangesNothing) {
    CValuesDlg dialog(nullptr);
    dialog.InitDialog();
    EXPECT_EQ(Entries(dialog), (std::vector<std::wstring>{L""}));
    dialog.List->SetString(0, "typed");
    Click(dialog, wxID_OK);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
}

TEST(TargetDlg, ReturnsTheNameAndTheOptionAsLeft) {
    for (const bool option : {false, true}) {
        CTargetDlg dialog(nullptr);
        dialog.Name = L"Target";
        dialog.Option = option;
        dialog.InitDialog();
        EXPECT_EQ(dialog.Edit->GetStringSelection(), "Target");
        EXPECT_EQ(dialog.OptionBox->GetValue(), option);
        dialog.Edit->ChangeValue("Baseline");
        Click(dialog, wxID_OK);
        EXPECT_EQ(dialog.Name, L"Baseline");
        EXPECT_EQ(dialog.Option, option);
    }
}

}  // namespace
}  // namespace lumora::test
