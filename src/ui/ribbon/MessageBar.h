// The one-line message bar under the ribbon: the progress texts of long
// operations, and a button on the right that sends command 1997. Setting a
// text never shows or hides the bar: a hidden bar shows the last text when
// it is shown again.
#pragma once

#include <functional>
#include <string>

#include <wx/panel.h>

class wxButton;
class wxStaticText;

namespace lumora {

class CMessageBar : public wxPanel {
public:
    static constexpr int kId = 1998;
    static constexpr int kButtonCommand = 1997;
    explicit CMessageBar(wxWindow* parent);

    // The text (empty clears the line); the button takes its working label.
    void SetText(const std::wstring& text);
    const std::wstring& Text() const { return m_text; }
    wxButton* Button() const { return m_button; }
    std::wstring ButtonLabel() const;
    // The button's command goes here.
    std::function<void(int command)> Command;

private:
    wxStaticText* m_label = nullptr;
    wxButton* m_button = nullptr;
    std::wstring m_text;
};

}  // namespace lumora
