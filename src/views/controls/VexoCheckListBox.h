// A check list whose entries each carry an element: the place and task-pool
// lists of the dialog that creates tasks on places. An entry moves and the
// list turns round with its check marks and elements.
#pragma once

#include <wx/checklst.h>

#include <vector>

namespace lumora {

class CVexoCheckListBox : public wxCheckListBox {
public:
    CVexoCheckListBox(wxWindow* parent, wxWindowID id, const wxSize& size);

    // Appends an entry with its element (may be null) and check mark.
    unsigned AppendChecked(const wxString& text, void* element, bool checked);
    // The selected entry moves `by` places with its mark and element and
    // stays selected; nothing past either end or without a selection.
    void MoveSelected(int by);
    // The entries in the opposite order, marks and elements kept.
    void Reverse();
    // The elements of the checked entries, top to bottom (null ones too).
    std::vector<void*> CheckedElements() const;
};

}  // namespace lumora
