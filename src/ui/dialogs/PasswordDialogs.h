// The dialogs that take a secret or the user level: the document password
// set (typed twice), the password asked when a protected document is opened
// or saved, and the user level.
//
// A typed password goes to the caller in its member only: no dialog writes
// it anywhere, and the edits are emptied when the dialog ends.
#pragma once

#include <string>
#include <vector>

#include "ui/dialogs/VexoDlg.h"

class wxCheckBox;
class wxListBox;
class wxSizer;
class wxTextCtrl;

namespace lumora {

// One password edit: masked with "*", or in plain text while the dialog's
// show-characters box is ticked. Two boxes hold the one text, one shown.
class CPasswordEdit {
public:
    CPasswordEdit(wxWindow* parent, int id, const std::wstring& text);

    wxSizer* Sizer() const { return m_sizer; }
    std::wstring Value() const;
    void SetMasked(bool masked);
    bool IsMasked() const;
    // Selected whole and focused: typing replaces it.
    void FocusAll();
    // Empties both boxes.
    void Wipe();
    // The box shown now.
    wxTextCtrl* Shown() const;

    wxTextCtrl* Masked = nullptr;
    wxTextCtrl* Plain = nullptr;

private:
    wxSizer* m_sizer = nullptr;
};

// Sets the document password; OK only while both texts are equal.
class CPasswordEditDlg : public CVexoDlg {
public:
    enum : int { kTemplate = 218, IdPassword = 1014, IdRepeat = 1004, IdShow = 1051 };
    CPasswordEditDlg(wxWindow* parent, const std::wstring& password);
    ~CPasswordEditDlg() override;

    std::wstring Password;

    CPasswordEdit* Edit = nullptr;
    CPasswordEdit* Repeat = nullptr;
    wxCheckBox* ShowBox = nullptr;

    void ShowCharacters(bool show);
    // OK is enabled exactly when the two texts are equal (with case).
    void UpdateOk();
    bool OkEnabled() const;
    void OnOk();
    void Wipe();
};

// Asks the password of a protected document.
class CEnterPasswordEditDlg : public CVexoDlg {
public:
    enum : int { kTemplate = 220, IdPassword = 1014, IdShow = 1051 };
    // An empty caption keeps the dialog's title.
    CEnterPasswordEditDlg(wxWindow* parent, const std::wstring& caption, const std::wstring& password);
    ~CEnterPasswordEditDlg() override;

    std::wstring Password;

    CPasswordEdit* Edit = nullptr;
    wxCheckBox* ShowBox = nullptr;

    void ShowCharacters(bool show);
    void OnOk();
    void Wipe();
};

// The user level: one entry per level name, the current one selected. The
// opener makes the choice the application's level.
class CUserLevelDlg : public CVexoDlg {
public:
    enum : int { kTemplate = 381, IdList = 1001, kNotice = 34732, kTitle = 34886 };
    CUserLevelDlg(wxWindow* parent, const std::vector<std::wstring>& names, int current, bool firstStart);

    // Whether the choice asks for the restart notice: at first start any
    // level but 0, otherwise a level other than the current one.
    static bool NoticeDue(bool firstStart, int chosen, int current);

    // The first start's question (the notice follows NoticeDue).
    bool FirstStart = false;
    // The chosen level after OK; -1 when OK closed it without a choice.
    int Chosen = -1;

    wxListBox* List = nullptr;

    void OnOk();
};

}  // namespace lumora
