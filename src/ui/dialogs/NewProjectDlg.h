// The new-project dialog of a multi-project document: the master project's
// name and code and the five texts of its fields 207 to 211.
#pragma once

#include <array>
#include <string>

#include "ui/dialogs/VexoDlg.h"

class wxStaticText;
class wxTextCtrl;

namespace lumora {

class CNewProjectDlg : public CVexoDlg {
public:
    enum : int { kTemplate = 216, IdName = 1001, IdCode = 1002, IdFirstText = 1003 };
    explicit CNewProjectDlg(wxWindow* parent);

    std::wstring Name, Code;
    std::array<std::wstring, 5> Texts;
    // The captions of the five text fields (the project list's own).
    std::array<std::wstring, 5> TextCaptions;

    wxTextCtrl* NameEdit = nullptr;
    wxTextCtrl* CodeEdit = nullptr;
    std::array<wxTextCtrl*, 5> TextEdits{};

    void InitControls();
    void OnOk();

private:
    std::array<wxStaticText*, 5> m_labels{};
};

}  // namespace lumora
