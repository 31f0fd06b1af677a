#include "model/core/SharedText.h"

#include <array>

namespace lumora {

const std::wstring& CSharedText::Empty() {
    static const std::wstring empty;
    return empty;
}

void CSharedText::assign(std::wstring_view text) {
    if (text.empty()) {
        clear();
        return;
    }
    if (m_rep && m_rep->Text == text) return;
    // The texts this thread stored last; each thread keeps its own, so that
    // storing takes no lock.
    thread_local std::array<CSharedText, 8> recent;
    thread_local size_t next = 0;
    for (const CSharedText& r : recent) {
        if (r.m_rep && r.m_rep->Text == text) {
            *this = r;
            return;
        }
    }
    Rep* rep = new Rep;
    rep->Text.assign(text);
    Drop(m_rep);
    m_rep = rep;
    recent[next] = *this;
    next = (next + 1) % recent.size();
}

}  // namespace lumora
