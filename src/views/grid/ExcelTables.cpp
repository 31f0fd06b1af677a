#include "views/grid/ExcelTables.h"

#include <wx/sizer.h>

#include "platform/Resources.h"

namespace lumora {

namespace {
constexpr int kImportWorkbook = 34300;
}

std::wstring CExcelTables::Caption() {
    const std::wstring text = LoadResText(kImportWorkbook);
    const size_t feed = text.find(L'\n');
    if (feed == std::wstring::npos) return text;
    const size_t end = text.find(L'\n', feed + 1);
    return text.substr(feed + 1, end == std::wstring::npos ? std::wstring::npos : end - feed - 1);
}

CExcelTables::CExcelTables(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString(Caption().c_str()), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    // No wxLB_SORT: the row is the entry's index.
    List = new wxListBox(this, IdList, wxDefaultPosition, wxSize(FromDIP(280), FromDIP(220)), 0, nullptr, wxLB_SINGLE);
    List->SetName(wxS("SheetList"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(List, 1, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(sizer);
    Bind(wxEVT_INIT_DIALOG, &CExcelTables::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CExcelTables::OnOk, this, wxID_OK);
    Bind(wxEVT_LISTBOX_DCLICK, &CExcelTables::OnOk, this, IdList);
}

void CExcelTables::OnInitDialog(wxInitDialogEvent& event) {
    List->Clear();
    for (const std::wstring& name : SheetNames) List->Append(wxString(name.c_str()));
    List->SetFocus();
    event.Skip();
}

void CExcelTables::OnOk(wxCommandEvent&) {
    // OK without a selection is no error: nothing is chosen.
    const int row = List->GetSelection();
    if (row != wxNOT_FOUND && static_cast<size_t>(row) < SheetNames.size()) {
        ChosenIndex = row;
        ChosenSheet = SheetNames[static_cast<size_t>(row)];
    }
    EndModal(wxID_OK);
}

}  // namespace lumora
