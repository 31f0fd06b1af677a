#include "ui/ribbon/RibbonEdit.h"

#include <cwchar>

#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

namespace lumora {

CVexoRibbonEdit::CVexoRibbonEdit(wxWindow* parent, int command, int width, int minimum, int maximum,
                                 const std::wstring& text)
    : wxPanel(parent, wxID_ANY), m_command(command), m_min(minimum), m_max(maximum), m_last(text) {
    m_text = new wxTextCtrl(this, command < 32767 ? command : wxID_ANY, wxString(text.c_str()), wxDefaultPosition,
                            wxSize(width > 0 ? width : 60, -1), wxTE_PROCESS_ENTER, wxDefaultValidator,
                            wxString::Format("ribbonedit %d", command));
    m_spin = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // The spin's own value is not used: each press steps the box.
    m_spin->SetRange(-1000000, 1000000);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_text, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(m_spin, 0, wxEXPAND);
    SetSizer(sizer);
    m_text->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Commit(); });
    m_text->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        if (m_text->GetValue().ToStdWstring() != m_last) Commit();
        e.Skip();
    });
    m_spin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { Step(1); });
    m_spin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { Step(-1); });
}

bool CVexoRibbonEdit::Parse(const std::wstring& text, int& value) const {
    const wchar_t* s = text.c_str();
    while (*s == L' ') ++s;
    wchar_t* end = nullptr;
    const long v = std::wcstol(s, &end, 10);
    if (end == s) return false;
    while (*end == L' ') ++end;
    if (*end != 0 || v < m_min || v > m_max) return false;
    value = static_cast<int>(v);
    return true;
}

void CVexoRibbonEdit::SetText(const std::wstring& text) {
    int value = 0;
    if (Parse(text, value)) m_last = std::to_wstring(value);
    m_text->ChangeValue(wxString(m_last.c_str()));
}

bool CVexoRibbonEdit::Commit() {
    int value = 0;
    if (!Parse(m_text->GetValue().ToStdWstring(), value)) {
        m_text->ChangeValue(wxString(m_last.c_str()));
        return false;
    }
    m_last = std::to_wstring(value);
    m_text->ChangeValue(wxString(m_last.c_str()));
    if (Command) Command(m_command);
    return true;
}

void CVexoRibbonEdit::Step(int delta) {
    int value = 0;
    if (!Parse(m_last, value)) value = m_min;
    value = std::max(m_min, std::min(m_max, value + delta));
    m_text->ChangeValue(wxString(std::to_wstring(value).c_str()));
    Commit();
}

}  // namespace lumora
