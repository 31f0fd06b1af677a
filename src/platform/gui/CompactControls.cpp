#include "platform/gui/CompactControls.h"

#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

namespace lumora {

void SetTextBoxWidth(wxTextCtrl& box, int width) {
    // The least width then comes from one character, the rest from the size
    // the box is given.
    if (GtkWidget* widget = box.GetHandle(); widget && GTK_IS_ENTRY(widget))
        gtk_entry_set_width_chars(GTK_ENTRY(widget), 1);
    box.SetMinSize(wxSize(width, -1));
    box.SetSize(wxSize(width, -1));
}

void CloseShownMenu(wxMenu& menu) {
    if (menu.m_menu && GTK_IS_MENU(menu.m_menu)) gtk_menu_popdown(GTK_MENU(menu.m_menu));
}

}  // namespace lumora
