#include "ui/dialogs/GroupDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <vector>

#include "model/records/BaseArray.h"
#include "platform/Resources.h"
#include "platform/gui/BaseGraphics.h"
#include "views/ViewGlobals.h"
#include "views/grid/GridTable.h"
#include "views/PopupMenus.h"

namespace lumora {

namespace {
wxString Res(int id, const wchar_t* fallback) {
    const std::wstring s = LoadResString(id);
    return wxString(s.empty() ? fallback : s.c_str());
}

// The period commands of the field menu; the hour (32820) is left out.
constexpr int kPeriodCommands[] = {32813, 32814, 32815, 32816, 32817, 32818, 34204, 34205, 34206};

// A level's text style: its font description centred, in that style at the
// screen's scale.
void PaintTextSample(const CText& text, BaseGraphics& g, const RectF& r) {
    CText copy(text);
    copy.SetSize(text.Size * GetScreenScaleFactor());
    copy.Alignment = CText::Center;
    copy.LineAlignment = CText::Center;
    copy.DrawString(g, text.GetFontDescription(), RectFromRectF(r));
}

// A level's fill two pixels in from the face: the kinds from texture on
// through the fill's shape (its corners), hatches and gradients plainly.
void PaintFillSample(const CFill& fill, BaseGraphics& g, const RectF& face) {
    const RectF r{face.X + 2, face.Y + 2, face.Width - 4, face.Height - 4};
    if (r.Width <= 0 || r.Height <= 0) return;
    CFill copy(fill);
    copy.DeleteBrush();
    copy.CreateBrush(&r);
    if (copy.Kind >= 2) copy.FillShape(g, r);
    else copy.FillRectF(g, r);
}
}  // namespace

CGroupDlg::CGroupDlg(wxWindow* parent, CGridTable& table, bool full)
    : CVexoDlg(parent, kTemplate, Res(32904, L"Grouping")),
      m_table(table),
      m_levels(std::make_unique<CGroupingLevels>(table, full)) {
    Build();
    ShowLevels();
}

CGroupDlg::~CGroupDlg() = default;

void CGroupDlg::Build() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(8, 4, 6);
    // Column captions of our own: the strings of these ids name other things.
    for (const wxString& head : {wxString(), wxString(L"Field"), wxString(L"Sort"), wxString(L"Grouping"),
                                 wxString(L"Heading"), wxString(L"Text"), wxString(L"Fill"), wxString(L"Second fill")})
        grid->Add(new wxStaticText(this, wxID_ANY, head));
    const wxArrayString sorts = [] {
        wxArrayString a;
        a.Add(wxString());
        a.Add(Res(380, L"Ascending"));
        a.Add(Res(381, L"Descending"));
        return a;
    }();
    const wxArrayString groups = [] {
        wxArrayString a;
        a.Add(Res(97, L"Sort only"));
        a.Add(Res(98, L"By value"));
        for (int k = 1; k <= 7; ++k) a.Add(wxString::Format("%d", k));
        return a;
    }();
    const wxArrayString headings = [] {
        wxArrayString a;
        for (int id : {116, 117, 118}) a.Add(Res(id, L""));
        return a;
    }();
    for (int k = 0; k < kGroupingLevels; ++k) {
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::Format("%d", k + 1)), 0, wxALIGN_CENTER_VERTICAL);
        m_fields[k] = new wxButton(this, kFieldButtons[k], wxString(), wxDefaultPosition, wxSize(180, -1));
        m_fields[k]->Bind(wxEVT_BUTTON, [this, k](wxCommandEvent&) { ShowFieldMenu(k); });
        grid->Add(m_fields[k], 0, wxEXPAND);
        m_sort[k] = new wxChoice(this, kSortChoices[k], wxDefaultPosition, wxDefaultSize, sorts);
        m_group[k] = new wxChoice(this, kGroupChoices[k], wxDefaultPosition, wxDefaultSize, groups);
        m_heading[k] = new wxChoice(this, kHeadingChoices[k], wxDefaultPosition, wxDefaultSize, headings);
        for (wxChoice* c : {m_sort[k], m_group[k], m_heading[k]}) grid->Add(c, 0, wxEXPAND);
        // The sort form only defines sort keys.
        if (!m_levels->Full) {
            m_group[k]->Disable();
            m_heading[k]->Disable();
        }
        const int ids[3] = {kTextButtons[k], kFillAButtons[k], kFillBButtons[k]};
        for (int s = 0; s < 3; ++s) {
            m_styles[k][s] = new wxButton(this, ids[s], wxString(), wxDefaultPosition, wxSize(90, 30));
            m_styles[k][s]->Bind(wxEVT_BUTTON, [this, k, s](wxCommandEvent&) { EditLevelStyle(k, s); });
            grid->Add(m_styles[k][s], 0, wxEXPAND);
        }
    }
    top->Add(grid, 0, wxALL | wxEXPAND, 8);
    auto* options = new wxBoxSizer(wxHORIZONTAL);
    // What the row builder makes of the four options.
    m_a = new wxCheckBox(this, IdOptionA, L"Group parents");
    m_b = new wxCheckBox(this, IdOptionB, L"Field name in headings");
    m_c = new wxCheckBox(this, IdOptionC, L"Show empty groups");
    m_d = new wxCheckBox(this, IdOptionD, L"Keep the outline", wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
    for (wxCheckBox* c : {m_a, m_b, m_c, m_d}) options->Add(c, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 8);
    wxArrayString collapse;
    collapse.Add(wxString());
    for (int k = 1; k <= 5; ++k) collapse.Add(wxString::Format("%d", k));
    m_collapse = new wxChoice(this, IdCollapse, wxDefaultPosition, wxDefaultSize, collapse);
    options->Add(new wxStaticText(this, wxID_ANY, L"Collapse to level"), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    options->Add(m_collapse, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(options, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* clear = new wxButton(this, IdClearAll, L"Clear all");
    auto* apply = new wxButton(this, IdApply, L"Apply");
    clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ReadControls();
        m_levels->ClearAll();
        ShowLevels();
    });
    apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ReadControls();
        m_levels->Apply();
    });
    buttons->Add(clear, 0, wxRIGHT, 6);
    buttons->Add(apply, 0, wxRIGHT, 6);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL));
    top->Add(buttons, 0, wxALL | wxEXPAND, 8);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ReadControls();
        m_levels->Ok();
        EndModal(wxID_OK);
    }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_levels->Cancel();
        EndModal(wxID_CANCEL);
    }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        m_levels->Cancel();
        EndModal(wxID_CANCEL);
    });
    SetSizerAndFit(top);
    ApplyBackground();
}

void CGroupDlg::ShowLevels() {
    for (int k = 0; k < kGroupingLevels; ++k) {
        const CGroupingLevel& l = m_levels->Levels[static_cast<size_t>(k)];
        m_fields[k]->SetLabel(wxString(l.ButtonText.c_str()));
        m_sort[k]->SetSelection(l.Sort);
        m_group[k]->SetSelection(l.Grouping);
        m_heading[k]->SetSelection(l.Heading);
        for (int s = 0; s < 3; ++s) ShowSample(*m_styles[k][s], l, s);
    }
    m_a->SetValue(m_levels->OptionA);
    m_b->SetValue(m_levels->OptionB);
    m_c->SetValue(m_levels->OptionC);
    m_d->Set3StateValue(m_levels->OptionD == 1 ? wxCHK_CHECKED : m_levels->OptionD == 2 ? wxCHK_UNDETERMINED : wxCHK_UNCHECKED);
    m_collapse->SetSelection(m_levels->Collapse);
}

void CGroupDlg::ShowSample(wxButton& button, const CGroupingLevel& level, int which) {
    // The toolkit paints its buttons itself: the sample goes on the face
    // as the button's picture.
    const wxSize size = FromDIP(wxSize(76, 18));
    wxBitmap picture(size.x, size.y, 24);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        BaseGraphics g(dc);
        const RectF r{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
        if (which == 0) PaintTextSample(level.Text, g, r);
        else PaintFillSample(which == 1 ? level.FillA : level.FillB, g, r);
    }
    button.SetBitmap(picture);
}

void CGroupDlg::ReadControls() {
    for (int k = 0; k < kGroupingLevels; ++k) {
        CGroupingLevel& l = m_levels->Levels[static_cast<size_t>(k)];
        l.Sort = std::max(0, m_sort[k]->GetSelection());
        l.Grouping = std::max(0, m_group[k]->GetSelection());
        l.Heading = std::max(0, m_heading[k]->GetSelection());
    }
    m_levels->OptionA = m_a->GetValue();
    m_levels->OptionB = m_b->GetValue();
    m_levels->OptionC = m_c->GetValue();
    const wxCheckBoxState d = m_d->Get3StateValue();
    m_levels->OptionD = d == wxCHK_CHECKED ? 1 : d == wxCHK_UNDETERMINED ? 2 : 0;
    m_levels->Collapse = std::max(0, m_collapse->GetSelection());
}

void CGroupDlg::RunLevelCommand(int level, int command) {
    ReadControls();
    m_levels->Choose(level, command);
    ShowLevels();
}

void CGroupDlg::ShowFieldMenu(int level) {
    wxMenu menu;
    menu.Append(kGroupingNoField, Res(120, L"(no field)"));
    if (CBaseArray* data = m_table.GetDataArray()) {
        const int groups = std::max(0, data->GetGroupCount());
        std::vector<FieldMenu> items(static_cast<size_t>(groups));
        data->AppendFieldMenus(items, kGroupingNoField);
        auto* fields = new wxMenu;
        for (int g = 0; g < groups; ++g) {
            if (items[static_cast<size_t>(g)].empty()) continue;
            auto* sub = new wxMenu;
            // Field 0 would read as the "no field" entry: it is not offered.
            for (const FieldMenuItem& item : items[static_cast<size_t>(g)])
                if (static_cast<int>(item.Command) > kGroupingNoField)
                    sub->Append(MenuItemId(menu, static_cast<int>(item.Command)), wxString(item.Text.c_str()));
            if (sub->GetMenuItemCount() == 0) {
                delete sub;
                continue;
            }
            std::wstring caption;
            data->GetGroupCaption(g, caption);
            fields->AppendSubMenu(sub, wxString(caption.c_str()));
        }
        menu.AppendSubMenu(fields, L"Fields");
    }
    auto* periods = new wxMenu;
    for (int command : kPeriodCommands)
        periods->Append(MenuItemId(menu, command), wxString(CGroupingLevels::PeriodName(CGroupingLevels::PeriodKindOfCommand(command)).c_str()));
    menu.AppendSubMenu(periods, Res(758, L"Period"));
    const wxPoint at = m_fields[level]->GetPosition();
    const int picked = GetPopupMenuSelectionFromUser(menu, at);
    if (picked != wxID_NONE) RunLevelCommand(level, MenuCommand(menu, picked));
}

void CGroupDlg::EditLevelStyle(int level, int which) {
    ReadControls();
    CGroupingLevel& l = m_levels->Levels[static_cast<size_t>(level)];
    CDrawing& style = which == 0 ? static_cast<CDrawing&>(l.Text) : which == 1 ? static_cast<CDrawing&>(l.FillA)
                                                                               : static_cast<CDrawing&>(l.FillB);
    if (m_table.EditStyle(style)) ShowLevels();
}

}  // namespace lumora
