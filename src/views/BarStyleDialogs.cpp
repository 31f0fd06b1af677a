#include "views/BarStyleDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <vector>

#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "platform/Resources.h"
#include "platform/gui/BaseGraphics.h"
#include "views/PopupMenus.h"
#include "views/StyleDialogs.h"
#include "views/controls/SampleButton.h"

namespace lumora {

namespace {

wxString Caption(int id, const wchar_t* english) {
    const std::wstring t = LoadResString(id);
    return t.empty() ? wxString(english) : wxString(t);
}

}  // namespace

bool EditProgramBars(wxWindow* parent, ProgramBars& given) {
    ProgramBars bars = given;
    wxDialog dialog(parent, wxID_ANY, wxString("Bar Styles"));
    dialog.SetName("CBarLinkStyleDlg");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    // The buttons' ids and the captions of the bars they stand for.
    static const int ids[kProgramBarCount] = {1069, 1070, 1071, 1072, 1073, 1074, 34366};
    static const int captions[kProgramBarCount] = {114, 112, 709, 710, 165, 455, 34327};
    static const wchar_t* english[kProgramBarCount] = {L"Target", L"Actual", L"Critical", L"Non-critical",
                                                       L"Float", L"Alarm", L"Period values"};
    std::vector<wxWindow*> buttons;
    for (int i = 0; i < kProgramBarCount; ++i) {
        CBar& bar = bars[static_cast<size_t>(i)];
        auto* button = new CSampleButton(&dialog, ids[i], wxSize(120, 26), [&bar](BaseGraphics& g, const RectF& r) {
            CFill sample = bar;
            sample.DeleteBrush();
            sample.CreateBrush(&r);
            sample.FillRectF(g, r);
            sample.DrawOutlineF(g, r);
        });
        button->Bind(wxEVT_BUTTON, [&dialog, &bar, &buttons](wxCommandEvent&) {
            CFill work = bar;
            if (!EditAreaStyle(&dialog, work)) return;
            // The fill part only: the bar's end symbols stay.
            static_cast<CFill&>(bar) = work;
            bar.DeleteBrush();
            for (wxWindow* b : buttons) b->Refresh();
        });
        buttons.push_back(button);
        grid->Add(new wxStaticText(&dialog, wxID_ANY, Caption(captions[i], english[i])), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(button, 0);
    }
    sizer->Add(grid, 0, wxALL, 8);
    AddStyleDialogButtons(dialog, sizer, nullptr);
    dialog.SetSizerAndFit(sizer);
    if (dialog.ShowModal() != wxID_OK) return false;
    for (size_t i = 0; i < bars.size(); ++i) {
        static_cast<CFill&>(given[i]) = bars[i];
        given[i].DeleteBrush();
    }
    return true;
}

bool EditTimeLines(wxWindow* parent, TimeLines& given) {
    TimeLines lines = given;
    wxDialog dialog(parent, wxID_ANY, wxString("Time Lines"));
    dialog.SetName("CTimeLinesDlg");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    static const wchar_t* names[kTimeLineCount] = {L"Years", L"Quarters", L"Months", L"Fortnights",
                                                   L"Weeks", L"Days", L"Hours"};
    std::vector<wxWindow*> buttons;
    for (int i = 0; i < kTimeLineCount; ++i) {
        CLine& line = lines[static_cast<size_t>(i)];
        auto* button = new CSampleButton(&dialog, 1003 + i, wxSize(120, 26), [&line](BaseGraphics& g, const RectF& r) {
            const float y = r.Y + r.Height / 2;
            line.DrawLine(g, r.X, y, r.GetRight() - 2, y);
        });
        button->Bind(wxEVT_BUTTON, [&dialog, &line, &buttons](wxCommandEvent&) {
            if (!EditLineStyle(&dialog, line)) return;
            for (wxWindow* b : buttons) b->Refresh();
        });
        buttons.push_back(button);
        grid->Add(new wxStaticText(&dialog, wxID_ANY, wxString(names[i])), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(button, 0);
    }
    sizer->Add(grid, 0, wxALL, 8);
    AddStyleDialogButtons(dialog, sizer, nullptr);
    dialog.SetSizerAndFit(sizer);
    if (dialog.ShowModal() != wxID_OK) return false;
    given = lines;
    return true;
}

namespace {
CLine COptionValues::* const kTimeLineOptions[kTimeLineCount] = {
    &COptionValues::YearLine, &COptionValues::QuarterLine, &COptionValues::MonthLine, &COptionValues::FortnightLine,
    &COptionValues::WeekLine, &COptionValues::DayLine,     &COptionValues::HourLine};
}  // namespace

std::function<bool(TimeLines&)>& TimeLinesQuestion() {
    static std::function<bool(TimeLines&)> question;
    return question;
}

bool EditOptionTimeLines(wxWindow* parent) {
    COptionValues& options = Options();
    TimeLines lines;
    for (int i = 0; i < kTimeLineCount; ++i) lines[static_cast<size_t>(i)] = options.*kTimeLineOptions[i];
    const bool ok = TimeLinesQuestion() ? TimeLinesQuestion()(lines) : EditTimeLines(parent, lines);
    if (!ok) return false;
    for (int i = 0; i < kTimeLineCount; ++i) {
        CLine& option = options.*kTimeLineOptions[i];
        option = lines[static_cast<size_t>(i)];
        option.Pen.Reset();
    }
    return true;
}

bool ApplyBarTextField(BarTextChoice& choice, int position, int command) {
    if (position < 0 || position > 2 || command < kBarTextFieldCommand || command > kBarTextLastField) return false;
    int32_t& field = choice.Fields[static_cast<size_t>(position)];
    const int32_t value = command - kBarTextFieldCommand;
    if (field == value) return false;
    field = value;
    return true;
}

namespace {

std::wstring FieldCaption(CBaseArray* catalogue, int32_t field) {
    if (!catalogue || field <= 0) return std::wstring();
    std::wstring name;
    catalogue->GetFieldName(field, name);
    return name;
}

// The catalogue's fields by group under the no-field item.
CMenuNode FieldMenuOf(CBaseArray* catalogue) {
    CMenuNode root = CMenuNode::Popup(L"");
    root.Append(CMenuNode::Item(kBarTextFieldCommand, LoadResString(120)));
    if (!catalogue) return root;
    const int groups = std::max(0, catalogue->GetGroupCount());
    std::vector<FieldMenu> menus(static_cast<size_t>(groups));
    catalogue->AppendFieldMenus(menus, kBarTextFieldCommand);
    for (int g = 0; g < groups; ++g) {
        const FieldMenu& items = menus[static_cast<size_t>(g)];
        if (items.empty()) continue;
        std::wstring caption;
        catalogue->GetGroupCaption(g, caption);
        CMenuNode sub = CMenuNode::Popup(caption);
        for (const FieldMenuItem& item : items) sub.Append(CMenuNode::Item(static_cast<int>(item.Command), item.Text));
        root.Append(std::move(sub));
    }
    return root;
}

}  // namespace

bool EditBarTexts(wxWindow* parent, BarTextChoice& given) {
    BarTextChoice choice = given;
    wxDialog dialog(parent, wxID_ANY, Caption(564, L"Bar text"));
    dialog.SetName("CBarTextDlg");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxWindow* fontButton = new CSampleButton(&dialog, 1013, wxSize(220, 30), [&choice](BaseGraphics& g, const RectF& r) {
        choice.Style.DrawSample(g, r);
    });
    fontButton->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        if (AskTextStyle(&dialog, choice.Style, true)) fontButton->Refresh();
    });
    sizer->Add(fontButton, 0, wxALL, 6);
    static const int fieldIds[3] = {1007, 1008, 1049};
    auto* fields = new wxFlexGridSizer(2, 4, 8);
    for (int p = 0; p < 3; ++p) {
        auto* button = new wxButton(&dialog, fieldIds[p], wxString(FieldCaption(choice.Catalogue, choice.Fields[static_cast<size_t>(p)])),
                                    wxDefaultPosition, wxSize(220, -1));
        button->SetName(wxString::Format("%d", fieldIds[p]));
        button->Bind(wxEVT_BUTTON, [&choice, &dialog, button, p](wxCommandEvent&) {
            const wxRect r = button->GetRect();
            const int chosen = ShowPopupMenu(dialog, FieldMenuOf(choice.Catalogue), wxPoint(r.GetLeft(), r.GetBottom()));
            if (ApplyBarTextField(choice, p, chosen))
                button->SetLabel(wxString(FieldCaption(choice.Catalogue, choice.Fields[static_cast<size_t>(p)])));
        });
        fields->Add(new wxStaticText(&dialog, wxID_ANY, wxString::Format("%d.", p + 1)), 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(button, 0);
    }
    sizer->Add(fields, 0, wxALL, 6);
    auto* repeat = new wxChoice(&dialog, 1004);
    repeat->SetName("1004");
    static const int repeats[8] = {51, 629, 577, 578, 579, 580, 36, 581};
    static const wchar_t* repeatNames[8] = {L"Once", L"Whole span", L"Year", L"Quarter", L"Month", L"Two weeks", L"Week", L"Day"};
    for (int k = 0; k < 8; ++k) repeat->Append(Caption(repeats[k], repeatNames[k]));
    repeat->SetSelection(std::clamp(choice.Repeat, 0, 7));
    sizer->Add(repeat, 0, wxALL, 6);
    auto* hierarchical = new wxCheckBox(&dialog, 1045, wxString("Texts by the outline"));
    hierarchical->SetName("1045");
    hierarchical->SetValue(choice.Hierarchical);
    sizer->Add(hierarchical, 0, wxALL, 6);
    auto* first = new wxCheckBox(&dialog, 1051, wxString("Texts beside the lines"));
    first->SetName("1051");
    first->SetValue((choice.Options & 1) != 0);
    first->Bind(wxEVT_CHECKBOX, [&choice, first](wxCommandEvent&) {
        choice.Options = first->GetValue() ? (choice.Options | 1u) : (choice.Options & ~1u);
    });
    sizer->Add(first, 0, wxALL, 6);
    auto* second = new wxCheckBox(&dialog, 1043, wxString("Texts on every line piece"));
    second->SetName("1043");
    second->SetValue((choice.Options & 2) != 0);
    sizer->Add(second, 0, wxALL, 6);
    repeat->Show(!choice.PlaceMode);
    hierarchical->Show(!choice.PlaceMode);
    first->Show(choice.PlaceMode);
    second->Show(choice.PlaceMode);
    AddStyleDialogButtons(dialog, sizer, nullptr);
    dialog.SetSizerAndFit(sizer);
    if (dialog.ShowModal() != wxID_OK) return false;
    if (choice.PlaceMode && second->GetValue()) choice.Options |= 2u;
    else choice.Options &= ~2u;
    if (!choice.PlaceMode) {
        choice.Repeat = repeat->GetSelection() < 0 ? choice.Repeat : repeat->GetSelection();
        choice.Hierarchical = hierarchical->GetValue();
    }
    given = choice;
    return true;
}

}  // namespace lumora
