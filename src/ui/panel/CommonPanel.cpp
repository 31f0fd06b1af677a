#include "ui/panel/CommonPanel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/settings.h>

#include <algorithm>

#include "document/VexoDoc.h"
#include "model/core/TextUtil.h"
#include "model/options/VexoData.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "ui/panel/PaneFrame.h"
#include "ui/ribbon/RibbonLayout.h"
#include "views/CommandIds.h"
#include "views/ViewGlobals.h"
#include "views/grid/CellEdit.h"
#include "views/grid/VexoGrid.h"

namespace lumora {

namespace {

constexpr int kHelpTopic = 21200;
constexpr int kCaptionPlaces = 34390, kCaptionLeafPlaces = 34146, kCaptionPools = 34460, kCaptionComment = 34844;
constexpr int kCaptionFields = 895, kCaptionFormula = 114;
constexpr int kFirstCheckText = 34482, kLeafFirstCheckText = 34618;
constexpr int kAvailableLabel = 34159, kChosenLabel = 34158;

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

// The nine push buttons in creation order, with their texts.
struct ButtonLook {
    int Id;
    int TextId;
    const wchar_t* Text;
};
constexpr ButtonLook kButtons[9] = {
    {CCommonPanel::IdOk, -1, L"OK"},          {CCommonPanel::IdCancel, 34389, L"Cancel"},
    {CCommonPanel::IdBack, -1, L"<"},         {CCommonPanel::IdChoose, -1, L">"},
    {CCommonPanel::IdAllAvailable, -1, L"<<"}, {CCommonPanel::IdAllChosen, -1, L">>"},
    {CCommonPanel::IdUp, -1, L"\u25B2"},      {CCommonPanel::IdDown, -1, L"\u25BC"},
    {CCommonPanel::IdReverse, 34157, L"Reverse"},
};

int ItemId(const wxListBox* list, unsigned i) {
    return static_cast<int>(reinterpret_cast<intptr_t>(list->GetClientData(i)));
}

bool IsChoiceMode(int mode) {
    return mode == CCommonPanel::Places || mode == CCommonPanel::TaskPools || mode == CCommonPanel::TaskPlaces ||
           mode == CCommonPanel::Fields;
}

}  // namespace

const std::vector<std::wstring>& FormulaCatalogue() {
    static const std::vector<std::wstring> entries = {
        L"+", L"-", L"*", L"/", L"()", L"sqrt()", L"sqr()", L"sin()", L"cos()", L"tan()", L"asin()", L"acos()",
        L"atan()", L"ln()", L"log()", L"floor()", L"ceil()", L"fabs()", L"round()", L"str()", L"day_number()",
        L"week_number()", L"month_number()", L"year_number()", L"start_of_day()", L"end_of_day()",
        L"start_of_week()", L"end_of_week()", L"start_of_month()", L"end_of_month()", L"start_of_quarter()",
        L"end_of_quarter()", L"start_of_year()", L"end_of_year()", L"weeks()", L"days()", L"hours()", L"minutes()",
        L"to_weeks()", L"to_days()", L"to_hours()", L"to_minutes()", L"to_number()", L"to_seconds()",
        L"to_cal_months()", L"to_cal_weeks()", L"to_cal_days()", L"subcount()", L"is_null()", L"is_not_null()",
        L"rand()", L"min()", L"max()", L"average()", L"count()", L"sum()", L"dur()", L"dur_from_timenow()",
        L"dur_from_proj_start()", L"dur_from_proj_end()", L"dur_from_start()", L"dur_from_end()", L"dur_in_days()",
        L"dur_from_timenow_in_days()", L"dur_from_proj_start_in_days()", L"dur_from_proj_end_in_days()",
        L"dur_from_start_in_days()", L"dur_from_end_in_days()", L"year()", L"month()", L"week()", L"day()",
        L"hour()", L"today()"};
    return entries;
}

std::vector<PanelSlot> PanelLayout(int mode, const PanelShowFlags& flags, double s, int W, int H) {
    const int W2 = W / 2, H2 = H / 2;
    const double h = (20 + 2 * s) * s;
    std::vector<PanelSlot> out;
    auto put = [&](int id, double x, double y, double w, double hh) {
        out.push_back({id, true, wxRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(hh))});
    };
    auto hide = [&](int id) { out.push_back({id, false, wxRect()}); };
    using P = CCommonPanel;
    const bool places = mode == P::Places || mode == P::TaskPlaces;
    const bool pools = mode == P::TaskPools || mode == P::Fields;
    if (mode == P::Formula) {
        put(P::IdLeft, s, s, W2, H - 26 * s);
        put(P::IdRight, W2 + 1, s, W2, H - 26 * s);
        put(P::IdEditor, s, H - 22 * s, W - 82 * s, 22 * s);
        hide(P::IdReverse);
        put(P::IdOk, W - 81 * s, H - 22 * s, 30 * s, 22 * s);
        put(P::IdCancel, W - 51 * s, H - 22 * s, 50 * s, 22 * s);
    } else if (places || pools) {
        const double top = places ? 64 * s : 14 * s;
        const double below = places ? 88 * s : 38 * s;
        put(P::IdLeft, s, top, W2 - 20 * s, H - below);
        put(P::IdRight, W2 + s, top, W2 - 20 * s, H - below);
        put(P::IdEditor, s, H - h, W - 62 * s, h);
        const double first = places ? 70 * s : 20 * s;
        put(P::IdAllAvailable, W2 - 18 * s, first, 18 * s, 16 * s);
        put(P::IdBack, W2 - 18 * s, first + 20 * s, 18 * s, 16 * s);
        put(P::IdChoose, W2 - 18 * s, first + 40 * s, 18 * s, 16 * s);
        put(P::IdAllChosen, W2 - 18 * s, first + 60 * s, 18 * s, 16 * s);
        put(P::IdUp, W - 18 * s, H2 - 18 * s, 18 * s, places ? 20 * s : 16 * s);
        put(P::IdDown, W - 18 * s, places ? H2 + 6 * s : H2 + 2 * s, 18 * s, places ? 20 * s : 16 * s);
        if (places) put(P::IdReverse, W - 172 * s, H - h, 90 * s, h);
        else put(P::IdReverse, W - 152 * s, H - h, 70 * s, h);
        put(P::IdOk, W - 81 * s, H - h, 30 * s, h);
        put(P::IdCancel, W - 51 * s, H - h, 50 * s, h);
        if (places) {
            put(P::IdFirstCheck, s, 14 * s, W2 - 20 * s, 14 * s);
            put(P::IdSecondCheck, s, 34 * s, W2 - 20 * s, 14 * s);
            put(P::IdLevel, W2 + s, 14 * s, W2 - 20 * s, 20 * s);
        }
        if (mode == P::Fields) {
            put(P::IdHeaderCheck, s, H - 14 * s, 50 * s, 12 * s);
            put(P::IdSecondHeaderCheck, 51 * s, H - 14 * s, 50 * s, 12 * s);
        }
    } else if (mode == P::Text || mode == P::Comment) {
        put(P::IdEditor, 0, 0, W, H - 22 * s);
        put(P::IdOk, W - 81 * s, H - 22 * s, 30 * s, 22 * s);
        put(P::IdCancel, W - 51 * s, H - 22 * s, 50 * s, 22 * s);
    }
    // The controls that only one mode shows.
    auto shownIn = [&](int id, bool shown) {
        for (PanelSlot& slot : out)
            if (slot.Id == id) slot.Shown = slot.Shown && shown;
    };
    shownIn(P::IdLevel, mode == P::Places && flags.Level);
    shownIn(P::IdFirstCheck, mode == P::Places && flags.First);
    shownIn(P::IdSecondCheck, mode == P::Places && flags.Second);
    return out;
}

CCommonPanel::CCommonPanel(wxWindow* parent, IPaneFrame* frame)
    : wxPanel(parent, kPaneId, wxDefaultPosition, wxSize(400, 300), wxTAB_TRAVERSAL | wxWANTS_CHARS), m_frame(frame) {
    auto enabled = [](int, CCmdUI& ui) { ui.Enabled = true; };
    auto disabled = [](int, CCmdUI& ui) { ui.Enabled = false; };
    auto nothing = [](int) {};
    m_route.OnRange(33753, 33753, nothing, enabled);
    m_route.OnRange(33756, 33760, nothing, enabled);
    m_route.OnRange(IdOk, IdCancel, nothing, enabled);
    m_route.OnRange(IdBack, IdAllChosen, nothing, enabled);
    for (int id : {33806, 33812}) m_route.OnRange(id, id, nothing, disabled);
    m_route.OnRange(1136, 1138, nothing, disabled);
    // The clipboard keys act on the panel's own text, never on the table.
    auto onEditor = [this](void (wxTextCtrl::*act)()) {
        return [this, act](int) {
            if (m_editor->IsShown()) (m_editor->*act)();
        };
    };
    auto withEditor = [this](int, CCmdUI& ui) { ui.Enabled = m_editor->IsShown(); };
    m_route.OnRange(Cmd::EditClear, Cmd::EditClear, onEditor(&wxTextCtrl::RemoveSelection), withEditor);
    m_route.OnRange(Cmd::EditCopy, Cmd::EditCopy, onEditor(&wxTextCtrl::Copy), withEditor);
    m_route.OnRange(Cmd::EditCut, Cmd::EditCut, onEditor(&wxTextCtrl::Cut), withEditor);
    m_route.OnRange(Cmd::EditPaste, Cmd::EditPaste, onEditor(&wxTextCtrl::Paste), withEditor);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Narrow buttons: their labels fit the panel's 30-unit OK.
    for (size_t i = 0; i < 2; ++i) {
        const ButtonLook& b = kButtons[i];
        m_buttons[i] = new wxButton(this, b.Id, Wx(b.TextId > 0 ? RibbonText(b.TextId, b.Text) : b.Text),
                                    wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    }
    m_editor = new CCellEdit(this, IdEditor, wxTE_MULTILINE | wxBORDER_SIMPLE);
    m_left = new wxListBox(this, IdLeft, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE | wxLB_ALWAYS_SB);
    m_right = new wxListBox(this, IdRight, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE | wxLB_ALWAYS_SB);
    for (size_t i = 2; i < 9; ++i) {
        const ButtonLook& b = kButtons[i];
        m_buttons[i] = new wxButton(this, b.Id, Wx(b.TextId > 0 ? RibbonText(b.TextId, b.Text) : b.Text),
                                    wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    }
    m_level = new wxChoice(this, IdLevel);
    m_level->Append(Wx(RibbonText(34484, L"Lowest level")));
    for (int id = 793; id <= 797; ++id) m_level->Append(Wx(RibbonText(id, L"Level")));
    m_level->SetSelection(0);
    m_check1 = new wxCheckBox(this, IdFirstCheck, Wx(RibbonText(kFirstCheckText, L"By quantities")));
    m_check2 = new wxCheckBox(this, IdSecondCheck, Wx(RibbonText(34483, L"Link the tasks")));
    m_header1 = new wxCheckBox(this, IdHeaderCheck, Wx(RibbonText(66, L"Code")));
    m_header2 = new wxCheckBox(this, IdSecondHeaderCheck, Wx(RibbonText(57645, L"Name")));
    UpdateFonts();
    Bind(wxEVT_BUTTON, &CCommonPanel::OnButton, this);
    Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& e) {
        // In the formula mode a double click inserts; in the choice modes it
        // moves the item across.
        if (m_mode == Formula) RunCommand(e.GetId() == IdLeft ? IdChoose : IdBack);
        else RunCommand(e.GetId() == IdLeft ? IdChoose : IdBack);
    });
    Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
        if (e.GetId() == IdLevel) RunCommand(IdLevel);
    });
    Bind(wxEVT_PAINT, &CCommonPanel::OnPaint, this);
    Bind(wxEVT_SIZE, &CCommonPanel::OnSize, this);
    Bind(wxEVT_CHAR_HOOK, &CCommonPanel::OnHelpKey, this);
    // Esc does nothing: OK and Cancel are reached through their buttons.
    m_editor->Owner = [](GridKey, GridMods) {};
    AdjustLayout();
}

void CCommonPanel::UpdateFonts() {
    const CText& style = Options().PanelFont;
    const double size = style.Size > 0 ? style.Size : 11.0;
    m_fontRatio = size / 11.0;
    wxFontInfo info(size * GetScreenScaleFactor());
    if (!style.FaceName.empty()) info.FaceName(Wx(style.FaceName));
    const wxFont font(info);
    if (font.IsOk())
        for (wxWindow* child : GetChildren()) child->SetFont(font);
    m_check1->SetValue(true);
    m_check2->SetValue(true);
}

void CCommonPanel::AdjustLayout() {
    const wxSize client = GetClientSize();
    const double s = GetScreenScaleFactor() * m_fontRatio;
    const std::vector<PanelSlot> slots = PanelLayout(m_mode, m_show, s, client.x, client.y);
    if (m_mode == NoMode) return;
    for (const PanelSlot& slot : slots) {
        wxWindow* w = FindWindow(slot.Id);
        if (!w) continue;
        if (slot.Id == IdEditor && IsChoiceMode(m_mode)) {
            w->SetSize(slot.Rect);
            continue;
        }
        if (slot.Shown) w->SetSize(slot.Rect);
        if (slot.Id == IdLevel || slot.Id == IdFirstCheck || slot.Id == IdSecondCheck || slot.Id == IdHeaderCheck ||
            slot.Id == IdSecondHeaderCheck || slot.Id == IdReverse)
            w->Show(slot.Shown);
    }
    // The controls of the choice modes alone.
    for (int id : {IdLevel, IdFirstCheck, IdSecondCheck})
        if (m_mode != Places) FindWindow(id)->Hide();
    for (int id : {IdHeaderCheck, IdSecondHeaderCheck})
        if (m_mode != Fields) FindWindow(id)->Hide();
    // The boxes show which texts of an element the source table's element
    // columns take for their headers.
    if (m_mode == Fields && m_table) {
        m_header1->SetValue(m_table->RelatedShowName != 0);
        m_header2->SetValue(m_table->RelatedSecondText != 0);
    }
    if (m_mode == Text || m_mode == Comment) m_editor->Raise();
}

bool CCommonPanel::HasFocusInside() const {
    for (const wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == this) return true;
    return false;
}

void CCommonPanel::OnSize(wxSizeEvent& event) {
    event.Skip();
    const wxSize size = event.GetSize();
    if (size.x == 0 && size.y == 0) PanelRect = wxRect();
    AdjustLayout();
    Refresh();
}

void CCommonPanel::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(wxRect(client).Inflate(1));
    const double s = GetScreenScaleFactor() * m_fontRatio;
    const int W = client.x, W2 = W / 2;
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    auto label = [&](int id, const wxRect& r) {
        const std::wstring text = LoadResString(id);
        if (!text.empty()) dc.DrawLabel(Wx(text), r, wxALIGN_LEFT | wxALIGN_TOP);
    };
    if (m_mode == Places || m_mode == TaskPlaces) {
        label(kAvailableLabel, wxRect(static_cast<int>(5 * s), static_cast<int>(50 * s), static_cast<int>(W2 - 5 * s),
                                      static_cast<int>(12 * s)));
        label(kChosenLabel, wxRect(W2, static_cast<int>(50 * s), W - W2, static_cast<int>(12 * s)));
    } else if (m_mode == TaskPools) {
        label(kAvailableLabel, wxRect(static_cast<int>(5 * s), 0, static_cast<int>(W2 - 5 * s), static_cast<int>(12 * s)));
        label(kChosenLabel, wxRect(W2, 0, W - W2, static_cast<int>(12 * s)));
    }
}

void CCommonPanel::OnHelpKey(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_F1) {
        ShowHelpTopic(kHelpTopic);
        return;
    }
    // Esc is the panel's and does nothing.
    if (event.GetKeyCode() == WXK_ESCAPE) return;
    event.Skip();
}

void CCommonPanel::OnButton(wxCommandEvent& event) { RunCommand(event.GetId()); }

// --- The show protocol ---

void CCommonPanel::SetCaption(const std::wstring& text) {
    m_caption = text;
    if (m_frame) m_frame->SetCommonPanelCaption(text);
}

void CCommonPanel::Open(bool floatIt, bool takeFocus) {
    if (floatIt && m_frame) m_frame->FloatCommonPanel(PanelRect, takeFocus);
    AdjustLayout();
    Refresh();
    Update();
    if (!takeFocus) return;
    if (m_mode == Text || m_mode == Comment || m_mode == Formula) {
        m_editor->SetFocus();
        m_editor->SelectAll();
        m_editor->ShowPosition(m_editor->GetLastPosition());
    } else {
        SetFocus();
    }
}

void CCommonPanel::Close() {
    if (m_frame) {
        m_frame->HideCommonPanel();
        m_frame->RefreshAfterChange(0, nullptr, 0);
    }
    m_target = nullptr;
}

void CCommonPanel::ShowArrows(bool show) {
    for (int id : {IdReverse, IdBack, IdChoose, IdAllAvailable, IdAllChosen, IdUp, IdDown}) FindWindow(id)->Show(show);
}

// --- Forgetting what went ---

void CCommonPanel::Forget() {
    if (m_mode == NoMode) return;
    m_doc = nullptr;
    m_table = nullptr;
    m_project = nullptr;
    m_target = nullptr;
    m_owner = nullptr;
    m_collection = nullptr;
    m_allIds = m_chosenIds = nullptr;
    m_forgotten = true;
}

void CCommonPanel::ForgetTable(const void* table) {
    if (table && (table == static_cast<const void*>(m_table) || m_mode == Fields)) Forget();
}

void CCommonPanel::ForgetElement(const CBaseData* element) {
    if (!element) return;
    if (element == m_target || static_cast<const void*>(element) == static_cast<const void*>(m_owner)) Forget();
}

// --- Lists ---

std::vector<int> CCommonPanel::ListIds(bool right) const {
    const wxListBox* list = right ? m_right : m_left;
    std::vector<int> out;
    for (unsigned i = 0; i < list->GetCount(); ++i) out.push_back(ItemId(list, i));
    return out;
}

std::vector<std::wstring> CCommonPanel::ListTexts(bool right) const {
    const wxListBox* list = right ? m_right : m_left;
    std::vector<std::wstring> out;
    for (unsigned i = 0; i < list->GetCount(); ++i) out.push_back(list->GetString(i).ToStdWstring());
    return out;
}

void CCommonPanel::MoveItem(wxListBox* from, wxListBox* to, bool keepSource) {
    const int i = from->GetSelection();
    if (i == wxNOT_FOUND) return;
    const wxString text = from->GetString(static_cast<unsigned>(i));
    void* data = from->GetClientData(static_cast<unsigned>(i));
    if (!keepSource) {
        from->Delete(static_cast<unsigned>(i));
        if (from->GetCount() > 0) from->SetSelection(std::min<int>(i, static_cast<int>(from->GetCount()) - 1));
    }
    const int before = to->GetSelection();
    if (before == wxNOT_FOUND) to->Append(text, data);
    else to->Insert(text, static_cast<unsigned>(before), data);
}

void CCommonPanel::ReverseChosenList() {
    const unsigned n = m_right->GetCount();
    for (unsigned i = 0; n > 0 && i + 1 < n; ++i) {
        const wxString text = m_right->GetString(0);
        void* data = m_right->GetClientData(0);
        if (n - i >= m_right->GetCount()) m_right->Append(text, data);
        else m_right->Insert(text, n - i, data);
        m_right->Delete(0);
    }
    m_ordered = !m_ordered;
}

void CCommonPanel::InsertText(const std::wstring& text, bool betweenParentheses) {
    m_editor->WriteText(Wx(text));
    if (betweenParentheses) {
        const long at = m_editor->GetInsertionPoint();
        if (at > 0) m_editor->SetInsertionPoint(at - 1);
        m_editor->ShowPosition(m_editor->GetInsertionPoint());
    }
    m_editor->SetFocus();
}

void CCommonPanel::RunCommand(int id) {
    try {
        if (id == IdOk) {
            bool applied = true;
            switch (m_mode) {
                case Formula: applied = ApplyFormula(); break;
                case Text: applied = ApplyText(false); break;
                case Comment: applied = ApplyText(true); break;
                case Places:
                case TaskPools:
                case TaskPlaces: applied = ApplyChoice(); break;
                case Fields: applied = ApplyFields(); break;
                default: break;
            }
            Close();
            if (!applied) ShowMessage(RibbonText(64210, L"What the panel was editing is no longer there; nothing was changed."));
            return;
        }
        if (id == IdCancel) {
            Close();
            return;
        }
        if (m_mode == Formula) {
            if (id == IdChoose) {
                const int i = m_left->GetSelection();
                if (i != wxNOT_FOUND) InsertText(L"[" + m_left->GetString(static_cast<unsigned>(i)).ToStdWstring() + L"]", false);
            } else if (id == IdBack) {
                const int i = m_right->GetSelection();
                if (i == wxNOT_FOUND) return;
                const std::wstring entry = m_right->GetString(static_cast<unsigned>(i)).ToStdWstring();
                InsertText(entry, entry.find(L"()") != std::wstring::npos);
            }
            return;
        }
        if (!IsChoiceMode(m_mode)) return;
        switch (id) {
            case IdChoose: MoveItem(m_left, m_right, m_mode == TaskPools); return;
            case IdBack: MoveItem(m_right, m_left, false); return;
            case IdUp:
            case IdDown: {
                const int i = m_right->GetSelection();
                const int n = static_cast<int>(m_right->GetCount());
                const int j = id == IdUp ? i - 1 : i + 1;
                if (i == wxNOT_FOUND || j < 0 || j >= n) return;
                const wxString text = m_right->GetString(static_cast<unsigned>(i));
                void* data = m_right->GetClientData(static_cast<unsigned>(i));
                m_right->Delete(static_cast<unsigned>(i));
                m_right->Insert(text, static_cast<unsigned>(j), data);
                m_right->SetSelection(j);
                return;
            }
            case IdReverse: ReverseChosenList(); return;
            case IdAllAvailable:
            case IdAllChosen:
            case IdLevel: {
                if (m_forgotten) return;
                const bool all = id == IdAllAvailable || (id == IdAllChosen && m_mode == TaskPlaces);
                if (m_mode == Places) {
                    if (id == IdLevel && !m_show.Level) return;
                    ShowPlaceChooser(m_project, m_table, all, false, m_ordered);
                } else if (m_mode == TaskPools && id != IdLevel) {
                    ShowTaskPoolChooser(m_project, m_table, all, false);
                } else if (m_mode == TaskPlaces && id != IdLevel) {
                    ShowTaskPlaceChooser(m_project, m_table, true, false, m_ordered);
                } else if (m_mode == Fields && id != IdLevel && m_chosenIds && m_allIds) {
                    m_chosenIds->clear();
                    if (id == IdAllChosen) m_chosenIds->assign(m_allIds->begin(), m_allIds->end());
                    FillFields();
                }
                return;
            }
            default: return;
        }
    } catch (const std::exception&) {
        // The command's work ends; the panel stays as it was.
    }
}

}  // namespace lumora
