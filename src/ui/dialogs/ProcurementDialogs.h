// The procurement database's login and its site picker.
//
// The login dialog holds the password in its member only: it is masked
// (shown in clear while its box is ticked) and the edits are emptied when
// the dialog ends.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/dialogs/VexoDlg.h"

class wxCheckBox;
class wxListBox;
class wxTextCtrl;

namespace lumora {

class CPasswordEdit;

class CLoginDlg : public CVexoDlg {
public:
    enum : int { kTemplate = 222, IdLogin = 1004, IdPassword = 1014, IdConnection = 1015, IdWiden = 1043, IdShow = 1051 };
    // Extra width while the connection is shown, before scaling.
    static constexpr int kWiden = 300;

    CLoginDlg(wxWindow* parent, const std::wstring& caption);
    ~CLoginDlg() override;

    // Set before ShowModal; OK copies the edits back, Cancel leaves them.
    std::wstring Password, Login, Connection;

    int ShowModal() override;
    // The edits from the fields, the password selected and focused.
    void Fill();
    void ShowPassword(bool show);
    void ShowConnection(bool show);

    wxTextCtrl* LoginEdit = nullptr;
    CPasswordEdit* PasswordEdit = nullptr;
    wxTextCtrl* ConnectionEdit = nullptr;
    wxCheckBox* ShowBox = nullptr;
    wxCheckBox* WidenBox = nullptr;

private:
    void OnOk();
    int m_narrowWidth = 0;
};

class CKelvatoriProjDlg : public CVexoDlg {
public:
    enum : int { kTemplate = 186, IdPrompt = 100, IdList = 1000 };
    CKelvatoriProjDlg(wxWindow* parent, const std::vector<std::pair<std::wstring, std::wstring>>& sites);

    // The picked entry's id; unchanged when nothing is picked.
    std::wstring ChosenId;
    wxListBox* List = nullptr;

private:
    void OnOk();
};

}  // namespace lumora
