// The worksheet picker of the workbook import: the workbook's sheets (and
// named ranges) in the workbook's order, never sorted, so that a row is the
// entry's index. OK or a double click in the list chooses.
#pragma once

#include <wx/dialog.h>
#include <wx/listbox.h>

#include <string>
#include <vector>

namespace lumora {

class CExcelTables : public wxDialog {
public:
    enum : int { IdList = 1001 };

    explicit CExcelTables(wxWindow* parent);

    // Set by the caller before the dialog is shown.
    std::vector<std::wstring> SheetNames;
    // After OK: the chosen entry and its row; empty and -1 when nothing
    // was selected.
    std::wstring ChosenSheet;
    int ChosenIndex = -1;

    wxListBox* List = nullptr;

    // The caption: the second line of the command's text when it has one.
    static std::wstring Caption();

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOk(wxCommandEvent& event);
};

}  // namespace lumora
