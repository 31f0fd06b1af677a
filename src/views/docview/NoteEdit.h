// A page note on screen: the rich text editor over the note's RTF, which
// knows its place among the view's six notes and whether it was edited.
#pragma once

#include <functional>
#include <string>

#include "views/docview/VexoRichEdit.h"

namespace lumora {

class CNoteEdit : public CVexoRichEdit {
public:
    // Ids of the six notes' windows from this one on.
    static constexpr int kFirstId = 249;

    CNoteEdit(wxWindow* parent, int index);

    int Index() const { return m_index; }
    // Replaces the contents with the RTF; what it holds then counts as
    // stored.
    void SetRTF(const std::wstring& rtf);
    // Whether the contents differ from what SetRTF loaded.
    bool Edited() const { return GetRTF() != m_loaded; }
    // What the note holds now counts as stored.
    void MarkStored() { m_loaded = GetRTF(); }
    // A note shows its placeholders as the codes its page fills in ("[5]"
    // for the project's name), and so puts them in.
    std::wstring PlaceholderOf(int command) const override;

    // The note took the focus; it lost it (its edits are to be kept).
    std::function<void(CNoteEdit&)> FocusTaken, FocusLost;

private:
    int m_index;
    std::wstring m_loaded;
};

// The format commands of notes.
namespace NoteFormat = RichFormat;

}  // namespace lumora
