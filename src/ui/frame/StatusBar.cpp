#include "ui/frame/StatusBar.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cwchar>

#include "platform/Resources.h"

namespace lumora {

namespace {

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

std::wstring Res(int id) { return id ? LoadResText(id) : std::wstring(); }

// Sizes the sample date button to its text; the text itself waits for the
// project.
constexpr const wchar_t* kSampleDate = L"4.6.2011 08:00";
// The widest text a date button shows (two-digit day and month): its width
// is kept whatever date the project gives.
constexpr const wchar_t* kWidestDate = L"28.12.2088 08:00";

// The zoom slider's step (its buttons, arrow keys and pages).
constexpr int kZoomStep = 5;

}  // namespace

const wchar_t* const CVexoStatusBar::kNoLevelText = L".                        .";

const std::vector<CVexoStatusBar::Element>& CVexoStatusBar::Table() {
    using K = Kind;
    static const std::vector<Element> table = {
        {false, K::Button, 34886, 34886, 0, 0, nullptr, 0},
        {false, K::Separator, 0, 0, 0, 0, nullptr, 0},
        {true, K::SpinEdit, 33877, 837, 0, 0, nullptr, 50},
        {true, K::Edit, 33888, 836, 0, 0, nullptr, 30},
        {true, K::Edit, 33887, 835, 0, 0, nullptr, 60},
        {true, K::Edit, 33889, 834, 0, 0, nullptr, 60},
        {true, K::Separator, 0, 0, 0, 0, nullptr, 0},
        {true, K::Edit, 33875, 66, -1, 0, nullptr, 60},
        {true, K::Edit, 33876, 57645, -1, 0, nullptr, 120},
        {true, K::Button, 33672, 755, 0, 0, kSampleDate, 0},
        {true, K::Separator, 0, 0, 0, 0, nullptr, 0},
        {true, K::Button, 33694, 756, 0, 0, kSampleDate, 0},
        {true, K::Button, 33815, 752, 0, 597, nullptr, 0},
        {true, K::Button, 34709, 34709, 34736, 34709, nullptr, 0},
        {true, K::Separator, 0, 0, 0, 0, nullptr, 0},
        {true, K::Button, 33818, 42, 0, 42, nullptr, 0},
        {true, K::Slider, 1087, 753, 0, 0, nullptr, 200},
        {true, K::Button, 33819, 43, 0, 43, nullptr, 0},
        {true, K::Separator, 0, 0, 0, 0, nullptr, 0},
        {true, K::Button, 33015, 754, 0, 743, nullptr, 0},
        {true, K::Separator, 0, 0, 0, 0, nullptr, 0},
        {true, K::Button, 33260, 33260, 0, 0, L"1/2x", 0},
        {true, K::Separator, 0, 0, 0, 0, nullptr, 0},
        {true, K::Button, 33259, 33259, 0, 0, L"2x", 0},
        {true, K::Separator, 0, 0, 0, 0, nullptr, 0},
    };
    return table;
}

CVexoStatusBar::CVexoStatusBar(wxWindow* parent, const std::wstring& userLevelName)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE) {
    SetBackgroundColour(wxColour(0xE6, 0xE6, 0xE6));
    Bind(wxEVT_SIZE, &CVexoStatusBar::OnSize, this);
    CreateStatusBar(userLevelName);
}

void CVexoStatusBar::CreateStatusBar(const std::wstring& userLevelName) {
    Freeze();
    DestroyChildren();
    m_windows.clear();
    m_commands.clear();
    m_slots.clear();
    m_slider = nullptr;
    m_spins.clear();
    m_texts.clear();
    m_tips.clear();
    m_widths.clear();
    for (const Element& e : Table()) Add(e);
    SetElementText(34886, userLevelName.empty() ? kNoLevelText : userLevelName);
    Arrange(GetClientSize().x, true);
    Thaw();
}

namespace {
constexpr int kGap = 2, kPad = 4, kRowGap = 2;
}  // namespace

wxSize CVexoStatusBar::Slot::Size() const {
    wxSize size(0, 0);
    for (const wxSize& s : Sizes) {
        size.x += s.x + 2 * kGap;
        size.y = std::max(size.y, s.y);
    }
    return size;
}

int CVexoStatusBar::Arrange(int width, bool place) const {
    if (width <= 0) width = 1;
    // Groups: the slots up to and with each separator.
    std::vector<std::vector<size_t>> groups(1);
    for (size_t i = 0; i < m_slots.size(); ++i) {
        groups.back().push_back(i);
        if (m_slots[i].EndsGroup && i + 1 < m_slots.size()) groups.emplace_back();
    }
    // Rows: whole groups in order, a new row where the next group does not
    // fit; a group wider than the bar itself breaks between its slots, so
    // that none lies out of sight.
    std::vector<std::vector<size_t>> rows(1);
    int used = kPad, extended = 0;
    auto next = [&](size_t i, int w) {
        if (used + w > width - kPad && !rows.back().empty()) {
            rows.emplace_back();
            used = kPad;
        }
        rows.back().push_back(i);
        used += w;
    };
    for (const std::vector<size_t>& group : groups) {
        int w = 0;
        for (size_t i : group) w += m_slots[i].Size().x;
        for (size_t i : group)
            if (m_slots[i].Extended) extended += m_slots[i].Size().x;
        if (kPad + w <= width - kPad) {
            if (used + w > width - kPad && !rows.back().empty()) {
                rows.emplace_back();
                used = kPad;
            }
            for (size_t i : group) rows.back().push_back(i);
            used += w;
        } else {
            for (size_t i : group) next(i, m_slots[i].Size().x);
        }
    }
    const bool oneRow = rows.size() == 1;
    int y = kRowGap;
    for (const std::vector<size_t>& row : rows) {
        int h = 0;
        for (size_t i : row) h = std::max(h, m_slots[i].Size().y);
        if (place) {
            int x = kPad;
            for (size_t i : row) {
                // On a single row the extended elements stand at the right.
                if (oneRow && m_slots[i].Extended && (i == 0 || !m_slots[i - 1].Extended))
                    x = std::max(x, width - kPad - extended);
                const Slot& slot = m_slots[i];
                for (size_t k = 0; k < slot.Windows.size(); ++k) {
                    const wxSize size = slot.Sizes[k];
                    slot.Windows[k]->SetSize(x + kGap, y + (h - size.y) / 2, size.x, size.y);
                    x += size.x + 2 * kGap;
                }
            }
        }
        y += h + kRowGap;
    }
    return y;
}

int CVexoStatusBar::HeightFor(int width) const { return Arrange(width, false); }

void CVexoStatusBar::OnSize(wxSizeEvent& event) {
    Arrange(GetClientSize().x, true);
    event.Skip();
}

void CVexoStatusBar::Add(const Element& e) {
    const std::wstring label = Res(e.Label);
    const std::wstring tooltip = e.Tooltip > 0 ? Res(e.Tooltip) : label;
    const std::wstring text = e.TextId ? Res(e.TextId) : (e.Text ? e.Text : L"");
    wxWindow* window = nullptr;
    wxWindow* focus = nullptr;
    Slot slot;
    slot.Extended = e.Extended;
    slot.EndsGroup = e.Type == Kind::Separator;
    wxSize fixed = wxDefaultSize;
    switch (e.Type) {
    case Kind::Separator:
        window = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(1, 18), wxLI_VERTICAL);
        break;
    case Kind::Button: {
        auto* button = new wxButton(this, wxID_ANY, Wx(text), wxDefaultPosition, wxDefaultSize,
                                    wxBU_EXACTFIT | wxBORDER_NONE);
        window = focus = button;
        fixed = button->GetBestSize();
        // A date button is as wide as the widest date it can show, the
        // user level's as its placeholder.
        const wchar_t* widest = e.Text && std::wcscmp(e.Text, kSampleDate) == 0 ? kWidestDate
                                : e.Command == 34886                           ? kNoLevelText
                                                                               : nullptr;
        // The room for its text: the width less the button's own margins.
        const wxString sizing = widest ? wxString(widest) : Wx(text);
        button->SetLabel(sizing);
        const wxSize sized = button->GetBestSize();
        fixed.IncTo(sized);
        m_widths[e.Command] = fixed.x - (sized.x - button->GetTextExtent(sizing).x);
        button->SetLabel(Wx(text));
        m_texts[e.Command] = text;
        m_tips[e.Command] = tooltip;
        break;
    }
    case Kind::Edit:
    case Kind::SpinEdit: {
        if (!label.empty()) slot.Windows.push_back(new wxStaticText(this, wxID_ANY, Wx(label)));
        if (e.Type == Kind::SpinEdit) {
            // An edit box that shows any text (a cell's), with spin buttons
            // that step the text's number from 0 to 1000000.
            auto* panel = new wxPanel(this, wxID_ANY);
            panel->SetBackgroundColour(GetBackgroundColour());
            auto* inner = new wxBoxSizer(wxHORIZONTAL);
            auto* edit = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, wxSize(e.Width + 40, -1),
                                        wxTE_PROCESS_ENTER);
            auto* spin = new wxSpinButton(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
            spin->SetRange(0, 1000000);
            spin->SetMinSize(wxSize(spin->GetBestSize().x, edit->GetBestSize().y));
            // A step writes the number into the box and stores it as Enter
            // does.
            spin->Bind(wxEVT_SPIN, [edit, command = e.Command](wxSpinEvent& event) {
                edit->ChangeValue(wxString::Format("%d", event.GetPosition()));
                wxCommandEvent enter(wxEVT_TEXT_ENTER, command);
                enter.SetEventObject(edit);
                enter.SetString(edit->GetValue());
                edit->GetParent()->GetEventHandler()->ProcessEvent(enter);
            });
            inner->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
            inner->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
            panel->SetSizer(inner);
            m_spins[e.Command] = spin;
            window = panel;
            focus = edit;
        } else {
            window = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(e.Width, -1),
                                    wxTE_PROCESS_ENTER);
        }
        if (!focus) focus = window;
        break;
    }
    case Kind::Slider: {
        auto* panel = new wxPanel(this, wxID_ANY);
        panel->SetBackgroundColour(GetBackgroundColour());
        auto* inner = new wxBoxSizer(wxHORIZONTAL);
        auto* slider = new wxSlider(panel, wxID_ANY, 50, 0, 100, wxDefaultPosition, wxSize(e.Width, -1));
        slider->SetLineSize(kZoomStep);
        slider->SetPageSize(kZoomStep);
        m_slider = slider;
        auto* less = new wxButton(panel, wxID_ANY, "-", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
        auto* more = new wxButton(panel, wxID_ANY, "+", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
        // A zoom button moves the slider one zoom step and reports the move
        // as the slider does.
        auto step = [slider, command = e.Command](int by) {
            slider->SetValue(std::clamp(slider->GetValue() + by, slider->GetMin(), slider->GetMax()));
            wxCommandEvent moved(wxEVT_SLIDER, command);
            moved.SetEventObject(slider);
            moved.SetInt(slider->GetValue());
            slider->GetParent()->GetEventHandler()->ProcessEvent(moved);
        };
        less->Bind(wxEVT_BUTTON, [step](wxCommandEvent&) { step(-kZoomStep); });
        more->Bind(wxEVT_BUTTON, [step](wxCommandEvent&) { step(kZoomStep); });
        less->SetToolTip(Wx(tooltip));
        more->SetToolTip(Wx(tooltip));
        inner->Add(less, 0, wxALIGN_CENTER_VERTICAL);
        inner->Add(slider, 0, wxALIGN_CENTER_VERTICAL);
        inner->Add(more, 0, wxALIGN_CENTER_VERTICAL);
        panel->SetSizer(inner);
        window = panel;
        focus = slider;
        break;
    }
    }
    if (focus && !tooltip.empty()) focus->SetToolTip(Wx(tooltip));
    // Command ids lie above the range that window ids may take: the element
    // sends its notifications on under its command id.
    if (focus && e.Command) {
        const int command = e.Command;
        auto relabel = [command](wxCommandEvent& event) {
            event.SetId(command);
            event.Skip();
        };
        focus->Bind(wxEVT_BUTTON, relabel);
        focus->Bind(wxEVT_TEXT, relabel);
        focus->Bind(wxEVT_TEXT_ENTER, relabel);
        focus->Bind(wxEVT_SLIDER, relabel);
    }
    m_windows.push_back(window);
    m_commands.push_back(e.Command);
    slot.Windows.push_back(window);
    for (wxWindow* w : slot.Windows) slot.Sizes.push_back(w == window && fixed != wxDefaultSize ? fixed : w->GetBestSize());
    m_slots.push_back(std::move(slot));
}

wxWindow* CVexoStatusBar::FindElement(int command) const {
    if (command == 0) return nullptr;
    for (size_t i = 0; i < m_commands.size(); ++i)
        if (m_commands[i] == command) return m_windows[i];
    return nullptr;
}

namespace {
// The edit box of an element: itself, or the one inside its panel.
wxTextCtrl* EditOf(wxWindow* w) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) return edit;
    if (dynamic_cast<wxPanel*>(w))
        for (wxWindow* child : w->GetChildren())
            if (auto* edit = dynamic_cast<wxTextCtrl*>(child)) return edit;
    return nullptr;
}
}  // namespace

std::wstring CVexoStatusBar::ElementText(int command) const {
    wxWindow* w = FindElement(command);
    if (wxTextCtrl* edit = EditOf(w)) return edit->GetValue().ToStdWstring();
    if (auto text = m_texts.find(command); w && text != m_texts.end()) return text->second;
    return w ? w->GetLabel().ToStdWstring() : std::wstring();
}

void CVexoStatusBar::SetElementText(int command, const std::wstring& text) {
    wxWindow* w = FindElement(command);
    if (!w) return;
    if (wxTextCtrl* edit = EditOf(w)) {
        if (edit->GetValue() != Wx(text)) edit->ChangeValue(Wx(text));
        // The spin buttons stand at the text's leading integer.
        if (auto spin = m_spins.find(command); spin != m_spins.end())
            spin->second->SetValue(static_cast<int>(std::clamp(std::wcstol(text.c_str(), nullptr, 10), 0L, 1000000L)));
        return;
    }
    if (auto* button = dynamic_cast<wxButton*>(w)) {
        // The button keeps its width: a text too long for it is shortened
        // and shown whole in its tooltip, and no other element moves.
        m_texts[command] = text;
        const int room = m_widths.count(command) ? m_widths.at(command) : 0;
        wxString shown = Wx(text);
        const bool shortened = room > 0 && button->GetTextExtent(shown).x > room;
        if (shortened) {
            wxClientDC dc(button);
            dc.SetFont(button->GetFont());
            shown = wxControl::Ellipsize(shown, dc, wxELLIPSIZE_END, room);
        }
        const std::wstring tip = shortened ? text : m_tips[command];
        if (!tip.empty()) button->SetToolTip(Wx(tip));
        button->SetLabel(shown);
        button->Refresh();
    }
}

}  // namespace lumora
