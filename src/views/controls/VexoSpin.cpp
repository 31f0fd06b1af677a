#include "views/controls/VexoSpin.h"

namespace lumora {

CVexoSpin::CVexoSpin(wxWindow* parent, wxWindowID id, int min, int max)
    : wxSpinButton(parent, id, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS) {
    SetRange(min, max);
}

bool CVexoSpin::TryBefore(wxEvent& event) {
    // The buddy shows the new position before any handler hears of it.
    if (event.GetEventType() == wxEVT_SPIN && event.GetEventObject() == this)
        ShowInBuddy(static_cast<wxSpinEvent&>(event).GetPosition());
    return wxSpinButton::TryBefore(event);
}

void CVexoSpin::SetBuddy(wxWindow* buddy) {
    m_buddy = buddy;
    ShowInBuddy(GetValue());
}

void CVexoSpin::SetValue(int value) {
    wxSpinButton::SetValue(value);
    ShowInBuddy(GetValue());
}

int CVexoSpin::BuddyValue(int fallback) const {
    long value = 0;
    return m_buddy && m_buddy->GetLabel().ToLong(&value) ? static_cast<int>(value) : fallback;
}

void CVexoSpin::ShowInBuddy(int value) {
    if (!m_buddy) return;
    const wxString text = wxString::Format("%d", value);
    if (m_buddy->GetLabel() != text) m_buddy->SetLabel(text);
}

}  // namespace lumora
