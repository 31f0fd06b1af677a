// The project picker of the project database import: the database's
// projects in their stored order (never sorted, so that the n-th entry
// keeps the n-th id); OK or a double click in the list chooses.
#pragma once

#include <wx/dialog.h>
#include <wx/listbox.h>

#include <vector>

#include "exchange/ProjectDbImport.h"

namespace lumora {

class CMPDProjects : public wxDialog {
public:
    enum : int { IdList = 1001 };

    CMPDProjects(wxWindow* parent, const std::vector<exchange::ProjectEntry>& entries, bool otherProduct);

    // The chosen project's id after OK; -1 until a choice is made.
    int32_t ChosenId() const { return m_chosen; }
    bool OtherProduct() const { return m_otherProduct; }

    wxListBox* List = nullptr;

private:
    void OnOk(wxCommandEvent& event);
    std::vector<exchange::ProjectEntry> m_entries;
    bool m_otherProduct = false;
    int32_t m_chosen = -1;
};

// The import's picker seam with this dialog, modal over the top window.
class CWxProjectPicker : public exchange::IProjectPicker {
public:
    bool PickProject(const std::vector<exchange::ProjectEntry>& entries, bool otherProduct, int32_t& chosen) override;
};

}  // namespace lumora
