// An edit box of the ribbon with spin buttons: it takes whole numbers in its
// range. Enter, leaving the box or a spin sends its command; any other text
// goes back to the last number taken.
#pragma once

#include <functional>
#include <string>

#include <wx/panel.h>

class wxSpinButton;
class wxTextCtrl;

namespace lumora {

class CVexoRibbonEdit : public wxPanel {
public:
    // The box carries the command as its window id where a window id can
    // be that large, and as its name ("ribbonedit <command>") always.
    CVexoRibbonEdit(wxWindow* parent, int command, int width, int minimum, int maximum, const std::wstring& text);

    std::function<void(int command)> Command;

    std::wstring Text() const { return m_last; }
    // A text from outside (the value the command's target holds); kept as
    // the last number taken when it is one.
    void SetText(const std::wstring& text);
    // The typed text taken: true when it was a number in the range.
    bool Commit();
    wxTextCtrl* Box() const { return m_text; }
    int CommandId() const { return m_command; }

private:
    bool Parse(const std::wstring& text, int& value) const;
    void Step(int delta);

    int m_command;
    int m_min, m_max;
    std::wstring m_last;
    wxTextCtrl* m_text = nullptr;
    wxSpinButton* m_spin = nullptr;
};

}  // namespace lumora
