#include "views/PopupMenus.h"

#include <wx/menu.h>
#include <wx/window.h>

namespace lumora {

void FillWxMenu(wxMenu& into, const CMenuNode& node) {
    for (const CMenuNode& item : node.Items) {
        if (item.Separator) {
            if (into.GetMenuItemCount() > 0) into.AppendSeparator();
        } else if (item.Submenu) {
            auto* sub = new wxMenu;
            FillWxMenu(*sub, item);
            wxMenuItem* entry = into.AppendSubMenu(sub, wxString(item.Text.c_str()));
            // A submenu without items cannot open.
            if (sub->GetMenuItemCount() == 0) entry->Enable(false);
        } else {
            if (item.Break) into.Break();
            wxMenuItem* entry = item.Checked ? into.AppendCheckItem(item.Id, wxString(item.Text.c_str()))
                                             : into.Append(item.Id, wxString(item.Text.c_str()));
            if (item.Checked) entry->Check(true);
            entry->Enable(item.Enabled);
        }
    }
}

int ShowPopupMenu(wxWindow& owner, wxMenu& menu, wxPoint client, const std::function<void(int)>& highlight) {
    if (!owner.GetHandle() || menu.GetMenuItemCount() == 0) return 0;
    if (highlight) menu.Bind(wxEVT_MENU_HIGHLIGHT, [&highlight](wxMenuEvent& event) { highlight(event.GetMenuId()); });
    const int chosen = owner.GetPopupMenuSelectionFromUser(menu, client);
    return chosen == wxID_NONE || chosen < 0 ? 0 : chosen;
}

int ShowPopupMenu(wxWindow& owner, const CMenuNode& menu, wxPoint client, const std::function<void(int)>& highlight) {
    wxMenu popup;
    FillWxMenu(popup, menu);
    return ShowPopupMenu(owner, popup, client, highlight);
}

}  // namespace lumora
