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
#include <cwctype>
#include <iterator>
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
    m_margins.clear();
    m_grown.clear();
    m_forms.clear();
    for (const Element& e : Table()) Add(e);
    SetElementText(34886, userLevelName.empty() ? kNoLevelText : userLevelName);
    Arrange(GetClientSize().x, true);
    Thaw();
}

namespace {
// Room at the bar's ends and between its rows; between the windows of one
// element (a caption and its box, the slider and its ends), and between
// elements; after a separator where room is short.
constexpr int kPad = 4, kRowGap = 2, kInner = 2, kOuter = 3, kTightOuter = 1;

// The widths of the boxes and the slider that grow with the bar: the least
// each keeps, then the width each has before the next grows, in the order
// they grow. The Value box comes first: it shows the current cell's text,
// a task's name as often as not ("Formwork A1" took the width of six
// letters). Past its most, room is left between the bar's two parts.
struct Growth {
    int Command, Least, Upto;
};
constexpr int kValueBox = 33877, kNameBox = 33876, kZoomSlider = 1087, kValueMost = 240;
constexpr Growth kGrowth[] = {
    {kValueBox, 50, 90}, {kNameBox, 90, 120}, {kZoomSlider, 40, 200}, {kValueBox, 50, kValueMost}};

int LeastOf(int command) {
    for (const Growth& g : kGrowth)
        if (g.Command == command) return g.Least;
    return 0;
}
// The width a growing window has once every step up to `steps` is taken.
std::map<int, int> GrownTo(size_t steps) {
    std::map<int, int> grown;
    for (const Growth& g : kGrowth) grown[g.Command] = g.Least;
    for (size_t k = 0; k < steps && k < std::size(kGrowth); ++k) grown[kGrowth[k].Command] = kGrowth[k].Upto;
    return grown;
}

// The date buttons: as wide as the widest date of the form they show.
bool IsDateButton(int command) { return command == 33672 || command == 33694; }
constexpr int kLevelButton = 34886;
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

std::vector<int> CVexoStatusBar::Widths(bool captions, bool tight, const std::map<int, int>& grown, bool reserve) const {
    std::vector<int> widths;
    for (const Slot& slot : m_slots) {
        int w = slot.Size(captions).x;
        if (reserve && slot.Reserved) w = std::max(w, slot.Reserved + kOuter);
        if (slot.Grows) w += grown.at(slot.Grows) - slot.Built;
        if (tight && slot.EndsGroup) w += kTightOuter - kOuter;
        widths.push_back(w);
    }
    return widths;
}

std::vector<std::vector<size_t>> CVexoStatusBar::Rows(int width, const std::vector<int>& widths) const {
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
        for (size_t i : group) w += widths[i];
        if (w <= room) {
            if (used + w > room && !rows.back().empty()) {
                rows.emplace_back();
                used = 0;
            }
            for (size_t i : group) rows.back().push_back(i);
            used += w;
        } else {
            for (size_t i : group) {
                if (used + widths[i] > room && !rows.back().empty()) {
                    rows.emplace_back();
                    used = 0;
                }
                rows.back().push_back(i);
                used += widths[i];
            }
        }
    }
    return rows;
}

int CVexoStatusBar::Arrange(int width, bool place) const {
    if (width <= 0) width = 1;
    const int room = width - 2 * kPad + kOuter;
    auto total = [](const std::vector<int>& widths) {
        int sum = 0;
        for (int w : widths) sum += w;
        return sum;
    };
    // The captions show where one row has room for them with every growing
    // window at its width before the last step.
    const size_t natural = std::size(kGrowth) - 1;
    std::map<int, int> grown = GrownTo(natural);
    // Both, and the one row, do not hang on the user level's name: they are
    // weighed with its button at its most.
    bool captions = total(Widths(true, false, grown, true)) <= room;
    const bool tight = !captions;
    if (!captions) grown = GrownTo(0);
    const int reserved = total(Widths(captions, tight, grown, true));
    const bool fits = reserved <= room;
    if (fits) {
        // One row: the room left goes to the growing windows in turn, and
        // what the level's name leaves of its most to the Value box alone.
        int spare = room - reserved;
        const int left = reserved - total(Widths(captions, tight, grown, false));
        for (const Growth& g : kGrowth) {
            const int more = std::clamp(g.Upto - grown[g.Command], 0, spare);
            grown[g.Command] += more;
            spare -= more;
        }
        grown[kValueBox] = std::min(grown[kValueBox] + left, kValueMost);
    } else {
        grown = GrownTo(natural);
    }
    // More rows keep the level's most, so that its name moves no other.
    const std::vector<int> widths = Widths(captions, tight && fits, grown, !fits);
    std::vector<std::vector<size_t>> rows;
    if (fits) {
        rows.emplace_back();
        for (size_t i = 0; i < m_slots.size(); ++i) rows.front().push_back(i);
    } else {
        rows = Rows(width, widths);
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
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].Extended) extended += widths[i];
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
                const int start = x;
                for (size_t k = captions || !slot.Captioned ? 0 : 1; k < slot.Windows.size(); ++k) {
                    wxSize size = slot.Sizes[k];
                    const bool grows = slot.Grows && k + 1 == slot.Windows.size();
                    if (grows) {
                        const int inner = grown[slot.Grows];
                        size.x += inner - slot.Built;
                        if (m_grown[slot.Grows] != inner) {
                            m_grown[slot.Grows] = inner;
                            slot.Inner->SetMinSize(wxSize(inner, slot.Inner->GetMinSize().y));
                            slot.Inner->SetSize(wxSize(inner, -1));
                        }
                    }
                    slot.Windows[k]->SetSize(x, y + (h - size.y) / 2, size.x, size.y);
                    if (grows && slot.Windows[k] != slot.Inner) slot.Windows[k]->Layout();
                    x += size.x + kInner;
                }
                x = start + widths[i];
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
        // The button's own margins beside its text; the room for the text
        // follows (FitButton).
        m_margins[e.Command] = fixed.x - button->GetTextExtent(Wx(text)).x;
        m_widths[e.Command] = fixed.x - m_margins[e.Command];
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
            slot.Inner = edit;
        } else {
            auto* edit = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                        wxTE_PROCESS_ENTER);
            SetTextBoxWidth(*edit, e.Width);
            fixed = wxSize(e.Width, edit->GetBestSize().y);
            window = edit;
            slot.Inner = edit;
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
        slot.Inner = slider;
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
    if (slot.Inner && LeastOf(e.Command)) {
        slot.Grows = e.Command;
        slot.Built = e.Width;
        m_grown[e.Command] = e.Width;
    } else {
        slot.Inner = nullptr;
    }
    m_windows.push_back(window);
    m_commands.push_back(e.Command);
    slot.Windows.push_back(window);
    for (wxWindow* w : slot.Windows) slot.Sizes.push_back(w == window && fixed != wxDefaultSize ? fixed : w->GetBestSize());
    m_slots.push_back(std::move(slot));
    if (e.Type == Kind::Button) FitButton(m_slots.size() - 1, e.Command, text);
}

bool CVexoStatusBar::FitButton(size_t slot, int command, const std::wstring& text) {
    auto* button = dynamic_cast<wxButton*>(m_windows[slot]);
    if (!button) return false;
    int room = m_widths[command];
    if (IsDateButton(command)) {
        // Every date of the form takes the room of the widest: a day or
        // month of one digit as of two, each digit as the widest.
        if (text.empty()) return false;
        if (!m_widestDigit) {
            int most = -1;
            for (wchar_t d = L'0'; d <= L'9'; ++d)
                if (const int w = button->GetTextExtent(wxString(d, 1)).x; w > most) most = w, m_widestDigit = d;
        }
        const wchar_t widest = m_widestDigit;
        std::wstring form;
        for (size_t i = 0; i < text.size();) {
            size_t j = i;
            while (j < text.size() && std::iswdigit(text[j])) ++j;
            if (j == i) {
                form += text[i++];
                continue;
            }
            form.append(std::max<size_t>(j - i, 2), widest);
            i = j;
        }
        // The central refresh sets the dates again and again: a form
        // measured once keeps its room.
        std::wstring& known = m_forms[command];
        if (form == known) return false;
        known = form;
        room = button->GetTextExtent(Wx(form)).x;
    } else if (command == kLevelButton) {
        // As wide as the level's name, at most as the placeholder.
        room = std::min(button->GetTextExtent(Wx(text)).x, button->GetTextExtent(kNoLevelText).x);
    }
    const wxSize size(m_margins[command] + room, m_slots[slot].Sizes[0].y);
    if (room == m_widths[command] && m_slots[slot].Sizes[0] == size) return false;
    m_widths[command] = room;
    m_slots[slot].Sizes[0] = size;
    if (command == kLevelButton) m_slots[slot].Reserved = m_margins[command] + button->GetTextExtent(kNoLevelText).x;
    return true;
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
        // A text too long for the button's room is shortened and shown
        // whole in its tooltip.
        m_texts[command] = text;
        const size_t slot = static_cast<size_t>(std::find(m_windows.begin(), m_windows.end(), w) - m_windows.begin());
        const bool refit = FitButton(slot, command, text);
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
        if (refit) {
            // The growing windows take up the change; the bar's height
            // changes only where no row had room for it.
            const int width = GetClientSize().x;
            const int before = GetClientSize().y;
            Arrange(width, true);
            if (HeightChanged && HeightFor(width) != before) HeightChanged();
        }
    }
}

}  // namespace lumora
