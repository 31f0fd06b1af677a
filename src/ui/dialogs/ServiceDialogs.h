// The two dialogs of the ERP service commands, and the service's dialog
// seam (erp::IServiceDialogs) that runs them modally over the program's top
// window. The login dialog asks for the user name and the password, with a
// check box that shows the password in plain text; the list dialog shows
// names in the caller's order and answers the chosen row.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

#include "erp/ServiceDialogs.h"

class wxCheckBox;
class wxListBox;
class wxTextCtrl;

namespace lumora {

class CMirvoLoginDlg : public wxDialog {
public:
    enum : int { IdUser = 1004, IdPassword = 1014, IdPlainPassword = 1015, IdShowPassword = 1051 };
    // The common background of the program's dialogs.
    static const wxColour kBackground;

    // Opens with the texts given; the password selected and focused, so
    // that typing replaces it. An empty caption keeps "Log in to Mirvo".
    CMirvoLoginDlg(wxWindow* parent, const std::wstring& caption, const std::wstring& user,
                   const std::wstring& password);

    // What the boxes hold (the password from whichever box shows it).
    std::wstring User() const;
    std::wstring Password() const;
    // The check box: the password in plain text, or masked again; the text
    // stays as it is.
    void ShowPassword(bool show);
    bool PasswordShown() const;

    wxTextCtrl* UserBox = nullptr;
    // Two boxes for one password, one of them shown: a masked one and a
    // plain one.
    wxTextCtrl* PasswordBox = nullptr;
    wxTextCtrl* PlainBox = nullptr;
    wxCheckBox* ShowBox = nullptr;
};

class CMirvoProjectsDlg : public wxDialog {
public:
    enum : int { IdList = 1001 };

    // The names in the given order (never sorted); an empty caption keeps
    // "Choose a project".
    CMirvoProjectsDlg(wxWindow* parent, const std::wstring& caption, const std::vector<std::wstring>& names);

    // The chosen row after OK; -1 after OK without a row, and after Cancel.
    int Selection() const { return m_selection; }

    wxListBox* List = nullptr;

private:
    void OnOk(wxCommandEvent& event);
    void OnDoubleClick(wxCommandEvent& event);
    int m_selection = -1;
};

// The seam's window side: each question one modal dialog.
class CWxServiceDialogs : public erp::IServiceDialogs {
public:
    bool Login(const std::wstring& caption, std::wstring& user, std::wstring& password) override;
    int ChooseRow(const std::wstring& caption, const std::vector<std::wstring>& names,
                  const std::vector<std::wstring>& keys) override;
};

}  // namespace lumora
