#include "views/docview/NoteEdit.h"

#include "views/docview/NoteText.h"

namespace lumora {

CNoteEdit::CNoteEdit(wxWindow* parent, int index) : CVexoRichEdit(parent, kFirstId + index), m_index(index) {
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        if (FocusTaken) FocusTaken(*this);
        e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        if (FocusLost) FocusLost(*this);
        e.Skip();
    });
}

std::wstring CNoteEdit::PlaceholderOf(int command) const {
    // Codes 15 to 44 are the project fields 207 to 236.
    if (command >= RichCommand::FirstField && command <= RichCommand::LastField)
        return FieldName(command).empty() ? std::wstring() : L"[" + std::to_wstring(command - 33682) + L"]";
    if (const int text = PlaceholderText(command))
        for (int i = 0; i < kNoteCodeCount; ++i)
            if (kNoteCodes[i].Caption == text) return L"[" + std::to_wstring(kNoteCodes[i].Code) + L"]";
    return CVexoRichEdit::PlaceholderOf(command);
}

void CNoteEdit::SetRTF(const std::wstring& rtf) {
    CVexoRichEdit::SetRTF(rtf);
    m_loaded = GetRTF();
}

}  // namespace lumora
