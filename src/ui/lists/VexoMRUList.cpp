#include "ui/lists/VexoMRUList.h"

#include <filesystem>

#include <wx/menu.h>

#include "document/RecentFileList.h"
#include "platform/FilePath.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {
constexpr int kOpenFolder = 33961;

bool IsServerEntry(const std::wstring& entry) { return StartsWithNoCase(entry, L"Qumo://"); }

std::wstring CurrentFolder() {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? std::wstring() : here.wstring();
}
}  // namespace

const std::vector<int>& CVexoMRUList::MenuCommands() {
    static const std::vector<int> commands = {34322, 33742, 34434, 34423, 730, 731, 733, 732, 603, 0, kOpenFolder};
    return commands;
}

CVexoMRUList::CVexoMRUList(wxWindow* parent, int id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxLC_HRULES) {
    AppendColumn(wxString());
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &CVexoMRUList::OnActivated, this);
    Bind(wxEVT_KEY_DOWN, &CVexoMRUList::OnKey, this);
    Bind(wxEVT_MOTION, &CVexoMRUList::OnMotion, this);
    Bind(wxEVT_CONTEXT_MENU, &CVexoMRUList::OnContextMenu, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        SetColumnWidth(0, std::max(40, GetClientSize().x - 2));
    });
    FillList();
}

std::wstring CVexoMRUList::DisplayName(const std::wstring& entry, const std::wstring& currentFolder) {
    if (IsServerEntry(entry)) return entry;
    const std::filesystem::path path = PathOf(entry);
    const std::wstring name = path.filename().wstring();
    if (!currentFolder.empty() && path.parent_path() == PathOf(currentFolder)) return name;
    if (static_cast<int>(entry.size()) <= kDisplayLength) return entry;
    // The root, "...", and as many of the last folders as fit; the file's
    // name at least.
    std::vector<std::wstring> parts;
    for (const auto& p : path.relative_path()) parts.push_back(p.wstring());
    const std::wstring root = path.root_path().wstring();
    std::wstring tail = name;
    for (size_t k = parts.size() - 1; k-- > 0;) {
        const std::wstring longer = parts[k] + L"/" + tail;
        if (static_cast<int>(root.size() + 4 + longer.size()) > kDisplayLength) break;
        tail = longer;
    }
    std::wstring shortened = root + L".../" + tail;
    return static_cast<int>(shortened.size()) <= kDisplayLength || tail != name ? shortened : name;
}

void CVexoMRUList::FillList() {
    DeleteAllItems();
    const std::vector<std::wstring> entries = CRecentFileList::Instance().Entries();
    const std::wstring here = CurrentFolder();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].empty()) continue;
        InsertItem(static_cast<long>(i), wxString(DisplayName(entries[i], here).c_str()));
        SetItemData(static_cast<long>(i), static_cast<long>(i));
    }
    SetColumnWidth(0, std::max(40, GetClientSize().x - 2));
}

std::wstring CVexoMRUList::EntryText(int item) const {
    const std::vector<std::wstring>& entries = CRecentFileList::Instance().Entries();
    if (item < 0 || item >= GetItemCount()) return {};
    const auto index = static_cast<size_t>(GetItemData(item));
    return index < entries.size() ? entries[index] : std::wstring();
}

int CVexoMRUList::SelectedItem() const { return static_cast<int>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)); }

void CVexoMRUList::OpenItem(int item) {
    if (item < 0 || item >= GetItemCount() || !Command) return;
    Command(Cmd::RecentFileFirst + static_cast<int>(GetItemData(item)));
}

void CVexoMRUList::RemoveItem(int item) {
    const std::wstring entry = EntryText(item);
    if (entry.empty()) return;
    CRecentFileList::Instance().Remove(entry);
    FillList();
    if (ListChanged) ListChanged();
}

std::vector<CVexoMRUList::MenuItem> CVexoMRUList::ContextMenu(int item) {
    std::vector<MenuItem> out;
    const bool entry = !EntryText(item).empty();
    for (int command : MenuCommands()) {
        MenuItem m;
        m.Command = command;
        if (command) {
            m.Text = LoadResText(command);
            m.Enabled = entry && (command == kOpenFolder || (CanRun && CanRun(command)));
        }
        out.push_back(m);
    }
    return out;
}

void CVexoMRUList::RunCommand(int command, int item) {
    const std::wstring path = EntryText(item);
    if (path.empty()) return;
    if (RunOnFile && RunOnFile(command, path)) return;
}

void CVexoMRUList::OnActivated(wxListEvent& event) { OpenItem(static_cast<int>(event.GetIndex())); }

void CVexoMRUList::OnKey(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_DELETE) {
        RemoveItem(SelectedItem());
        return;
    }
    event.Skip();
}

void CVexoMRUList::OnMotion(wxMouseEvent& event) {
    event.Skip();
    int flags = 0;
    const long item = HitTest(event.GetPosition(), flags);
    // Away from every item the last tooltip stays.
    if (item >= 0) m_lastTip = EntryText(static_cast<int>(item));
    if (GetToolTipText() != wxString(m_lastTip.c_str())) SetToolTip(wxString(m_lastTip.c_str()));
}

void CVexoMRUList::OnContextMenu(wxContextMenuEvent& event) {
    const int item = SelectedItem();
    wxMenu menu;
    for (const MenuItem& m : ContextMenu(item)) {
        if (!m.Command) {
            menu.AppendSeparator();
            continue;
        }
        menu.Append(m.Command, wxString(m.Text.c_str()));
        menu.Enable(m.Command, m.Enabled);
    }
    wxPoint at = event.GetPosition();
    at = at == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(at);
    const int chosen = GetPopupMenuSelectionFromUser(menu, at);
    if (chosen != wxID_NONE) RunCommand(chosen, item);
}

}  // namespace lumora
