// The dialogs of the project server's open command: the login dialog, the
// proxy dialog it opens, and the project picker. They edit values and show
// rows that the caller gives; what talks to the server comes in as
// functions, so that the dialogs know nothing of it.
//
// A password box is two edits, a masked one and a plain one, of which one
// shows: GTK cannot take the masking off an edit once it is made.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

namespace lumora {

struct ServerLoginValues {
    std::wstring Host, Login, Password, Domain;
    bool SaveLogin = true;
    bool UseWinLogin = true;
};

struct ServerProxyValues {
    std::wstring Server, Port, Login, Password;
    bool UseProxy = false;
};

// One edit for a secret: masked, or plain on request; the text stays.
class CSecretBox {
public:
    CSecretBox(wxWindow* parent, int maskedId, int plainId, const std::wstring& text);
    wxTextCtrl* Masked = nullptr;
    wxTextCtrl* Plain = nullptr;
    wxTextCtrl* Shown() const;
    std::wstring Value() const;
    void Show(bool plain);
};

class CQumoProxyDlg : public wxDialog {
public:
    enum : int { IdServer = 1014, IdPort = 1004, IdLogin = 1015, IdPassword = 1016, IdPlainPassword = 1017,
                 IdUseProxy = 1051, IdShowPassword = 1044 };
    CQumoProxyDlg(wxWindow* parent, ServerProxyValues& values);

private:
    void OnOk(wxCommandEvent& event);
    ServerProxyValues& m_values;
    wxTextCtrl* m_server = nullptr;
    wxTextCtrl* m_port = nullptr;
    wxTextCtrl* m_login = nullptr;
    CSecretBox* m_password = nullptr;
    wxCheckBox* m_use = nullptr;
    wxCheckBox* m_show = nullptr;
};

class CQumoLoginDlg : public wxDialog {
public:
    enum : int { IdHost = 1014, IdLogin = 1015, IdPassword = 1016, IdPlainPassword = 1017, IdDomain = 1004,
                 IdShowPassword = 1044, IdSaveLogin = 1043, IdWinLogin = 1051, IdProxy = 1003, IdTest = 1007 };
    struct Actions {
        // OK's connection test with the values just stored; unset: none.
        std::function<bool()> TestOnOk;
        // The test button, with the address as typed.
        std::function<void(const std::wstring& host)> TestAddress;
        // The proxy dialog's values (edited in place).
        ServerProxyValues* Proxy = nullptr;
    };
    // The values are stored on OK, before its test: they stay even when the
    // test fails and the dialog is then cancelled.
    CQumoLoginDlg(wxWindow* parent, ServerLoginValues& values, Actions actions);
    ~CQumoLoginDlg() override;

private:
    void OnOk(wxCommandEvent& event);
    void Store();
    ServerLoginValues& m_values;
    Actions m_actions;
    wxTextCtrl* m_host = nullptr;
    wxTextCtrl* m_login = nullptr;
    CSecretBox* m_password = nullptr;
    wxTextCtrl* m_domain = nullptr;
    wxCheckBox* m_show = nullptr;
    wxCheckBox* m_save = nullptr;
    wxCheckBox* m_win = nullptr;
};

// A project of the picker's list.
struct ServerProjectRow {
    int32_t Id = 0;
    // "<name> (<id>)".
    std::wstring Text;
    std::wstring First, Second, Fourth;
    std::wstring Group;
    std::wstring Holder;
    // The holder is another user: OK stays off for the row.
    bool HeldByOther = false;
    bool HeldByMe = false;
    // Saved last by another user than this one.
    bool SavedByOther = false;
    std::wstring Tip;
};

class CQumoProjectsDlg : public wxDialog {
public:
    enum : int { IdList = 105, IdSearch = 103, IdName = 106, IdSearchButton = 104, IdGroup = 102 };
    // `fill` reads the server's projects again (each fill a login of its
    // own); an empty list after a failed login.
    CQumoProjectsDlg(wxWindow* parent, std::function<std::vector<ServerProjectRow>()> fill);

    // The project chosen on OK; 0 when none was (Cancel, OK without a row,
    // or a row held by another user).
    int32_t Chosen() const { return m_chosen; }
    // Whether the selected row may be opened: not when another user holds
    // it, unless Shift and Alt are held.
    bool IsReservedByOther() const;

    // The rows after the search text and the group: in list order.
    const std::vector<ServerProjectRow>& Shown() const { return m_shown; }
    void FillProjectList();

private:
    int Selected() const;
    void SelectionChanged();
    void OnOk(wxCommandEvent& event);
    std::function<std::vector<ServerProjectRow>()> m_fill;
    std::vector<ServerProjectRow> m_shown;
    std::vector<std::wstring> m_groups;
    std::wstring m_allGroups;
    std::wstring m_group;
    std::wstring m_search;
    int32_t m_chosen = 0;
    wxListCtrl* m_list = nullptr;
    wxTextCtrl* m_searchBox = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxChoice* m_groupBox = nullptr;
    wxButton* m_ok = nullptr;
};

// The read-only text viewer: a text (a save's report) under a caption,
// with OK; the text can be selected and copied, not changed.
class CTextViewerDlg : public wxDialog {
public:
    enum : int { IdText = 1081 };
    CTextViewerDlg(wxWindow* parent, const std::wstring& caption, const std::wstring& text);
};
void ShowTextViewer(wxWindow* parent, const std::wstring& caption, const std::wstring& text);

}  // namespace lumora
