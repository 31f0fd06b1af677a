// A spin button that writes its position as a number into a window beside
// it (its buddy): the form's grid step and its display. Owners read the
// number from the buddy, as the user sees it.
#pragma once

#include <wx/spinbutt.h>

namespace lumora {

class CVexoSpin : public wxSpinButton {
public:
    CVexoSpin(wxWindow* parent, wxWindowID id, int min, int max);

    // The window whose label shows the position; not owned, may be null.
    void SetBuddy(wxWindow* buddy);
    wxWindow* GetBuddy() const { return m_buddy; }
    void SetValue(int value) override;
    // The number the buddy shows; `fallback` when it shows none.
    int BuddyValue(int fallback) const;

protected:
    bool TryBefore(wxEvent& event) override;

private:
    void ShowInBuddy(int value);
    wxWindow* m_buddy = nullptr;
};

}  // namespace lumora
