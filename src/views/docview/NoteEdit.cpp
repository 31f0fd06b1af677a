#include "views/docview/NoteEdit.h"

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

void CNoteEdit::SetRTF(const std::wstring& rtf) {
    CVexoRichEdit::SetRTF(rtf);
    m_loaded = GetRTF();
}

}  // namespace lumora
