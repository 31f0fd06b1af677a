// The dialog in which a problem report's text is written or read: one
// formatted-text editor with OK and Cancel.
#pragma once

#include <string>

#include "ui/dialogs/VexoDlg.h"

namespace lumora {

class CVexoRichEdit;

class CProblemDlg : public CVexoDlg {
public:
    enum : int { kTemplate = 215, IdText = 1014 };
    explicit CProblemDlg(wxWindow* parent);

    // Set before showing: the text as RTF (shown when not empty), else the
    // plain description; a caption replaces the title when not empty.
    // After OK: the plain text (lines ended by CR LF) and the RTF.
    std::wstring Log;
    std::wstring Description;
    std::wstring Caption;

    CVexoRichEdit* Text = nullptr;

    void InitControls();
    void OnOk();
};

}  // namespace lumora
