#include "ui/frame/StatusBar.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/Resources.h"

namespace lumora {

namespace {

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

std::wstring Res(int id) { return id ? LoadResText(id) : std::wstring(); }

// Sizes the sample date button to its text; the text itself waits for the
// project.
constexpr const wchar_t* kSampleDate = L"4.6.2011 08:00";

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
    CreateStatusBar(userLevelName);
}

void CVexoStatusBar::CreateStatusBar(const std::wstring& userLevelName) {
    Freeze();
    DestroyChildren();
    m_windows.clear();
    m_commands.clear();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(4);
    bool extended = false;
    for (const Element& e : Table()) {
        if (e.Extended && !extended) {
            row->AddStretchSpacer(1);
            extended = true;
        }
        Add(e, row);
    }
    SetElementText(34886, userLevelName.empty() ? kNoLevelText : userLevelName);
    SetSizer(row);
    row->SetSizeHints(this);
    Layout();
    Thaw();
}

void CVexoStatusBar::Add(const Element& e, wxSizer* sizer) {
    const std::wstring label = Res(e.Label);
    const std::wstring tooltip = e.Tooltip > 0 ? Res(e.Tooltip) : label;
    const std::wstring text = e.TextId ? Res(e.TextId) : (e.Text ? e.Text : L"");
    wxWindow* window = nullptr;
    wxWindow* focus = nullptr;
    const int flags = wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT;
    switch (e.Type) {
    case Kind::Separator:
        window = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(1, 18), wxLI_VERTICAL);
        sizer->Add(window, 0, flags | wxTOP | wxBOTTOM, 3);
        break;
    case Kind::Button: {
        auto* button = new wxButton(this, wxID_ANY, Wx(text), wxDefaultPosition, wxDefaultSize,
                                    wxBU_EXACTFIT | wxBORDER_NONE);
        window = focus = button;
        sizer->Add(window, 0, flags, 2);
        break;
    }
    case Kind::Edit:
    case Kind::SpinEdit: {
        if (!label.empty()) sizer->Add(new wxStaticText(this, wxID_ANY, Wx(label)), 0, flags, 2);
        if (e.Type == Kind::SpinEdit) {
            auto* spin = new wxSpinCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(e.Width + 60, -1),
                                        wxSP_ARROW_KEYS, 0, 1000000, 0);
            // Narrower than the toolkit's least width, the buttons would
            // get a negative share.
            const int least = spin->GetBestSize().x;
            if (least > e.Width + 60) spin->SetMinSize(wxSize(least, -1));
            window = spin;
        } else {
            window = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(e.Width, -1),
                                    wxTE_PROCESS_ENTER);
        }
        focus = window;
        sizer->Add(window, 0, flags, 2);
        break;
    }
    case Kind::Slider: {
        auto* panel = new wxPanel(this, wxID_ANY);
        panel->SetBackgroundColour(GetBackgroundColour());
        auto* inner = new wxBoxSizer(wxHORIZONTAL);
        auto* slider = new wxSlider(panel, wxID_ANY, 50, 0, 100, wxDefaultPosition, wxSize(e.Width, -1));
        slider->SetLineSize(5);
        slider->SetPageSize(5);
        auto* less = new wxButton(panel, wxID_ANY, "-", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
        auto* more = new wxButton(panel, wxID_ANY, "+", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
        less->Bind(wxEVT_BUTTON, [slider](wxCommandEvent&) { slider->SetValue(std::max(slider->GetMin(), slider->GetValue() - 5)); });
        more->Bind(wxEVT_BUTTON, [slider](wxCommandEvent&) { slider->SetValue(std::min(slider->GetMax(), slider->GetValue() + 5)); });
        inner->Add(less, 0, wxALIGN_CENTER_VERTICAL);
        inner->Add(slider, 0, wxALIGN_CENTER_VERTICAL);
        inner->Add(more, 0, wxALIGN_CENTER_VERTICAL);
        panel->SetSizer(inner);
        window = panel;
        focus = slider;
        sizer->Add(window, 0, flags, 2);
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
        focus->Bind(wxEVT_SPINCTRL, relabel);
        focus->Bind(wxEVT_SLIDER, relabel);
    }
    m_windows.push_back(window);
    m_commands.push_back(e.Command);
}

wxWindow* CVexoStatusBar::FindElement(int command) const {
    if (command == 0) return nullptr;
    for (size_t i = 0; i < m_commands.size(); ++i)
        if (m_commands[i] == command) return m_windows[i];
    return nullptr;
}

std::wstring CVexoStatusBar::ElementText(int command) const {
    wxWindow* w = FindElement(command);
    if (auto* text = dynamic_cast<wxTextCtrl*>(w)) return text->GetValue().ToStdWstring();
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(w)) return std::to_wstring(spin->GetValue());
    return w ? w->GetLabel().ToStdWstring() : std::wstring();
}

void CVexoStatusBar::SetElementText(int command, const std::wstring& text) {
    wxWindow* w = FindElement(command);
    if (!w) return;
    if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) {
        edit->ChangeValue(Wx(text));
        return;
    }
    if (dynamic_cast<wxButton*>(w)) {
        w->SetLabel(Wx(text));
        w->Refresh();
        if (GetSizer()) GetSizer()->Layout();
    }
}

}  // namespace lumora
