#include "ui/lists/VexoSampleList.h"

#include <filesystem>

#include <wx/menu.h>

#include "model/options/VexoData.h"
#include "platform/FilePath.h"
#include "platform/Opener.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

CVexoSampleList::CVexoSampleList(wxWindow* parent, int id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxTR_HIDE_ROOT | wxTR_NO_LINES | wxTR_SINGLE) {
    AddRoot(wxString());
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &CVexoSampleList::OnActivated, this);
    Bind(wxEVT_RIGHT_UP, &CVexoSampleList::OnRightUp, this);
    FillList();
}

std::wstring CVexoSampleList::Folder() {
    std::wstring folder = Options().SampleDir;
    if (!folder.empty() && folder.back() != L'/') folder += L'/';
    return folder;
}

void CVexoSampleList::FillList() {
    DeleteChildren(GetRootItem());
    const std::wstring folder = Folder();
    if (folder.empty()) return;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(lumora::PathOf(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::wstring ext = it->path().extension().wstring();
        if (!it->is_regular_file(ec) || !EqualsNoCase(ext, L".vxd")) continue;
        AppendItem(GetRootItem(), wxString(it->path().filename().wstring().c_str()));
    }
}

std::wstring CVexoSampleList::PathOf(const wxTreeItemId& item) const {
    if (!item.IsOk() || item == GetRootItem()) return {};
    const std::wstring text = GetItemText(item).ToStdWstring();
    return text.empty() ? std::wstring() : Folder() + text;
}

void CVexoSampleList::OpenItem(const wxTreeItemId& item) {
    const std::wstring path = PathOf(item);
    if (!path.empty() && OpenFile) OpenFile(path);
}

bool CVexoSampleList::OpenFolder() { return lumora::OpenFolder(Folder()); }

void CVexoSampleList::OnActivated(wxTreeEvent& event) {
    OpenItem(event.GetItem());
    event.Skip();
}

void CVexoSampleList::OnRightUp(wxMouseEvent& event) {
    wxMenu menu;
    menu.Append(kOpenFolder, wxString(LoadResText(kOpenFolder).c_str()));
    if (GetPopupMenuSelectionFromUser(menu, event.GetPosition()) == kOpenFolder) OpenFolder();
}

}  // namespace lumora
