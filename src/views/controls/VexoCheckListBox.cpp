#include "views/controls/VexoCheckListBox.h"

#include <tuple>

namespace lumora {

CVexoCheckListBox::CVexoCheckListBox(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxCheckListBox(parent, id, wxDefaultPosition, size, 0, nullptr, wxLB_SINGLE) {}

unsigned CVexoCheckListBox::AppendChecked(const wxString& text, void* element, bool checked) {
    const unsigned at = static_cast<unsigned>(Append(text, element));
    Check(at, checked);
    return at;
}

void CVexoCheckListBox::MoveSelected(int by) {
    const int at = GetSelection();
    const int to = at + by;
    if (at == wxNOT_FOUND || to < 0 || to >= static_cast<int>(GetCount())) return;
    const wxString text = GetString(static_cast<unsigned>(at));
    void* element = GetClientData(static_cast<unsigned>(at));
    const bool checked = IsChecked(static_cast<unsigned>(at));
    Delete(static_cast<unsigned>(at));
    Insert(text, static_cast<unsigned>(to), element);
    Check(static_cast<unsigned>(to), checked);
    SetSelection(to);
}

void CVexoCheckListBox::Reverse() {
    const unsigned n = GetCount();
    if (n < 2) return;
    std::vector<std::tuple<wxString, void*, bool>> entries;
    entries.reserve(n);
    for (unsigned i = 0; i < n; ++i) entries.emplace_back(GetString(i), GetClientData(i), IsChecked(i));
    Clear();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        AppendChecked(std::get<0>(*it), std::get<1>(*it), std::get<2>(*it));
}

std::vector<void*> CVexoCheckListBox::CheckedElements() const {
    std::vector<void*> out;
    for (unsigned i = 0; i < GetCount(); ++i)
        if (IsChecked(i)) out.push_back(GetClientData(i));
    return out;
}

}  // namespace lumora
