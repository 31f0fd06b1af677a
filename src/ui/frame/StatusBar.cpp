#include "ui/frame/StatusBar.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cwchar>
#include <functional>

#include "platform/Resources.h"
#include "platform/gui/CompactControls.h"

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

// The Value box's spin buttons, one above the other beside the box: the
// toolkit's own pair lies side by side and takes as much room as the box.
// A press on the upper half steps the number up, on the lower half down.
class SpinArrows : public wxControl {
public:
    SpinArrows(wxWindow* parent, int height, std::function<void(int)> stepped)
        : wxControl(parent, wxID_ANY, wxDefaultPosition, wxSize(kWidth, height), wxBORDER_NONE),
          m_stepped(std::move(stepped)) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetMinSize(wxSize(kWidth, height));
        Bind(wxEVT_PAINT, &SpinArrows::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, &SpinArrows::OnPress, this);
        Bind(wxEVT_LEFT_DCLICK, &SpinArrows::OnPress, this);
    }
    void SetValue(int value) { m_value = std::clamp(value, 0, kMost); }
    int GetValue() const { return m_value; }
    bool AcceptsFocus() const override { return false; }

private:
    static constexpr int kWidth = 14, kMost = 1000000;
    wxSize DoGetBestSize() const override { return GetMinSize(); }
    void OnPaint(wxPaintEvent&) {
        wxPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        dc.SetPen(wxPen(wxColour(0x80, 0x80, 0x80)));
        dc.SetBrush(wxBrush(wxColour(0xF4, 0xF4, 0xF4)));
        const int half = size.y / 2;
        dc.DrawRectangle(0, 0, size.x, half + 1);
        dc.DrawRectangle(0, half, size.x, size.y - half);
        dc.SetBrush(wxBrush(wxColour(0x30, 0x30, 0x30)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        const int cx = size.x / 2, up = half / 2, down = half + (size.y - half) / 2;
        const wxPoint upper[] = {{cx - 3, up + 2}, {cx + 4, up + 2}, {cx, up - 2}};
        const wxPoint lower[] = {{cx - 3, down - 1}, {cx + 4, down - 1}, {cx, down + 3}};
        dc.DrawPolygon(3, upper);
        dc.DrawPolygon(3, lower);
    }
    void OnPress(wxMouseEvent& event) {
        const int by = event.GetY() < GetClientSize().y / 2 ? 1 : -1;
        const int next = std::clamp(m_value + by, 0, kMost);
        if (next == m_value) return;
        m_value = next;
        m_stepped(m_value);
    }
    std::function<void(int)> m_stepped;
    int m_value = 0;
};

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
        // The time buttons are named by what they do: the visible-time
        // menu, the time step, the fit to the whole project.
        {true, K::Button, 33815, 752, 0, 752, nullptr, 0},
        {true, K::Button, 34709, 34709, 34736, 34709, nullptr, 0},
        {true, K::Separator, 0, 0, 0, 0, nullptr, 0},
        {true, K::Button, 33818, 42, 0, 42, nullptr, 0},
        {true, K::Slider, 1087, 753, 0, 0, nullptr, 200},
        {true, K::Button, 33819, 43, 0, 43, nullptr, 0},
        {true, K::Separator, 0, 0, 0, 0, nullptr, 0},
        {true, K::Button, 33015, 597, 0, 597, nullptr, 0},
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
    // A point below the window's own font, as status bars have it: the
    // elements' texts then leave the room that one row at 1280 pixels
    // needs.
    wxFont font = GetFont();
    font.SetFractionalPointSize(std::max(6.0, font.GetFractionalPointSize() - 1));
    SetFont(font);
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
    m_captionsShown = true;
    m_texts.clear();
    m_tips.clear();
    m_widths.clear();
    for (const Element& e : Table()) Add(e);
    SetElementText(34886, userLevelName.empty() ? kNoLevelText : userLevelName);
    Arrange(GetClientSize().x, true);
    Thaw();
}

namespace {
// Room at the bar's ends and between its rows; between the windows of one
// element (a caption and its box, the slider and its ends), and between
// elements. The bar has little room: at 1280 pixels every element fits on
// one row only with these.
constexpr int kPad = 4, kRowGap = 2, kInner = 2, kOuter = 3;
}  // namespace

wxSize CVexoStatusBar::Slot::Size(bool captions) const {
    wxSize size(0, 0);
    for (size_t k = captions || !Captioned ? 0 : 1; k < Sizes.size(); ++k) {
        size.x += Sizes[k].x + (size.x ? kInner : 0);
        size.y = std::max(size.y, Sizes[k].y);
    }
    size.x += kOuter;
    return size;
}

std::vector<std::vector<size_t>> CVexoStatusBar::Rows(int width, bool captions) const {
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
    const int room = width - 2 * kPad + kOuter;
    int used = 0;
    for (const std::vector<size_t>& group : groups) {
        int w = 0;
        for (size_t i : group) w += m_slots[i].Size(captions).x;
        if (w <= room) {
            if (used + w > room && !rows.back().empty()) {
                rows.emplace_back();
                used = 0;
            }
            for (size_t i : group) rows.back().push_back(i);
            used += w;
        } else {
            for (size_t i : group) {
                const int s = m_slots[i].Size(captions).x;
                if (used + s > room && !rows.back().empty()) {
                    rows.emplace_back();
                    used = 0;
                }
                rows.back().push_back(i);
                used += s;
            }
        }
    }
    return rows;
}

int CVexoStatusBar::Arrange(int width, bool place) const {
    if (width <= 0) width = 1;
    bool captions = true;
    std::vector<std::vector<size_t>> rows = Rows(width, true);
    if (rows.size() > 1) {
        captions = false;
        rows = Rows(width, false);
    }
    const bool oneRow = rows.size() == 1;
    if (place && captions != m_captionsShown) {
        m_captionsShown = captions;
        for (const Slot& slot : m_slots) {
            if (!slot.Captioned) continue;
            slot.Windows.front()->Show(captions);
            const std::wstring& tip = captions ? slot.Tip : slot.Label;
            slot.Windows.back()->SetToolTip(tip.empty() ? wxString() : Wx(tip));
            if (tip.empty()) slot.Windows.back()->UnsetToolTip();
        }
    }
    int extended = 0;
    for (const Slot& slot : m_slots)
        if (slot.Extended) extended += slot.Size(captions).x;
    int y = kRowGap;
    for (const std::vector<size_t>& row : rows) {
        int h = 0;
        for (size_t i : row) h = std::max(h, m_slots[i].Size(captions).y);
        if (place) {
            int x = kPad;
            for (size_t i : row) {
                // On a single row the extended elements stand at the right.
                if (oneRow && m_slots[i].Extended && (i == 0 || !m_slots[i - 1].Extended))
                    x = std::max(x, width - kPad - extended + kOuter);
                const Slot& slot = m_slots[i];
                for (size_t k = captions || !slot.Captioned ? 0 : 1; k < slot.Windows.size(); ++k) {
                    const wxSize size = slot.Sizes[k];
                    slot.Windows[k]->SetSize(x, y + (h - size.y) / 2, size.x, size.y);
                    x += size.x + kInner;
                }
                x += kOuter - kInner;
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
        if (!label.empty()) {
            slot.Windows.push_back(new wxStaticText(this, wxID_ANY, Wx(label)));
            slot.Captioned = true;
            slot.Label = label;
            slot.Tip = e.Tooltip < 0 ? std::wstring() : tooltip;
        }
        if (e.Type == Kind::SpinEdit) {
            // An edit box that shows any text (a cell's), with spin buttons
            // that step the text's number from 0 to 1000000.
            auto* panel = new wxPanel(this, wxID_ANY);
            panel->SetBackgroundColour(GetBackgroundColour());
            auto* inner = new wxBoxSizer(wxHORIZONTAL);
            auto* edit = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                        wxTE_PROCESS_ENTER);
            SetTextBoxWidth(*edit, e.Width);
            // A step writes the number into the box and stores it as Enter
            // does.
            auto* spin = new SpinArrows(panel, edit->GetBestSize().y, [edit, command = e.Command](int value) {
                edit->ChangeValue(wxString::Format("%d", value));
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
            auto* edit = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                        wxTE_PROCESS_ENTER);
            SetTextBoxWidth(*edit, e.Width);
            fixed = wxSize(e.Width, edit->GetBestSize().y);
            window = edit;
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
        focus->Bind(wxEVT_SCROLL_THUMBRELEASE, relabel);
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
            static_cast<SpinArrows*>(spin->second)->SetValue(static_cast<int>(std::clamp(std::wcstol(text.c_str(), nullptr, 10), 0L, 1000000L)));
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
