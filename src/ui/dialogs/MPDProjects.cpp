#include "ui/dialogs/MPDProjects.h"

#include <wx/app.h>
#include <wx/sizer.h>

#include "platform/Resources.h"

namespace lumora {

CMPDProjects::CMPDProjects(wxWindow* parent, const std::vector<exchange::ProjectEntry>& entries, bool otherProduct)
    : wxDialog(parent, wxID_ANY, wxString(LoadResString(39425).empty() ? L"Projects" : LoadResString(39425).c_str()),
               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_entries(entries), m_otherProduct(otherProduct) {
    wxArrayString rows;
    for (const exchange::ProjectEntry& e : m_entries) rows.Add(wxString(e.Text.c_str()));
    // No wxLB_SORT: the row is the entry's index.
    List = new wxListBox(this, IdList, wxDefaultPosition, wxSize(FromDIP(320), FromDIP(240)), rows, wxLB_SINGLE);
    List->SetName(wxS("ProjectList"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(List, 1, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, &CMPDProjects::OnOk, this, wxID_OK);
    Bind(wxEVT_LISTBOX_DCLICK, &CMPDProjects::OnOk, this, IdList);
    List->SetFocus();
}

void CMPDProjects::OnOk(wxCommandEvent&) {
    // OK without a selection is no error: the id stays -1.
    const int row = List->GetSelection();
    if (row != wxNOT_FOUND && static_cast<size_t>(row) < m_entries.size()) m_chosen = m_entries[static_cast<size_t>(row)].Id;
    EndModal(wxID_OK);
}

bool CWxProjectPicker::PickProject(const std::vector<exchange::ProjectEntry>& entries, bool otherProduct, int32_t& chosen) {
    if (!wxTheApp) return false;
    CMPDProjects dialog(wxTheApp->GetTopWindow(), entries, otherProduct);
    if (dialog.ShowModal() != wxID_OK) return false;
    chosen = dialog.ChosenId();
    return true;
}

}  // namespace lumora
