// The list of autosaved documents left in the autosave folder by a run that
// did not end normally: the user deletes some or all of them and chooses the
// one to recover.
//
// Only plain "*.vxd" files directly inside the folder count: a link, a
// folder or a name with a path is never listed, opened or deleted.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxListBox;

namespace lumora {

// The names (without the folder) of the autosaved copies, in the order the
// folder gives them; empty for an empty or missing folder.
std::vector<std::wstring> ListAutosaveCopies(const std::wstring& folder);
// Deletes one copy by its name; false when the name is no plain copy of the
// folder or the file cannot go.
bool DeleteAutosaveCopy(const std::wstring& folder, const std::wstring& name);

class CAutoSaveDlg : public wxDialog {
public:
    enum : int { kTemplate = 186, IdList = 1001, IdDelete = 100, IdDeleteAll = 101, kDeleteText = 484 };
    // `folder` ends with a separator.
    CAutoSaveDlg(wxWindow* parent, const std::wstring& folder);

    // After OK: the folder and the chosen name; empty when none was chosen.
    std::wstring Result;

    wxListBox* List = nullptr;

    void FillList();
    void OnDelete();
    void OnDeleteAll();
    void OnOk();

private:
    std::wstring m_folder;
};

}  // namespace lumora
