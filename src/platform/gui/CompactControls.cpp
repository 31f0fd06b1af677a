#include "platform/gui/CompactControls.h"

#include <gtk/gtk.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <string>

namespace lumora {

namespace {
// The desktop's text boxes keep about eight pixels of padding each side,
// a fifth of a narrow box: such a box keeps two.
GtkCssProvider* NarrowPadding() {
    static GtkCssProvider* css = [] {
        GtkCssProvider* p = gtk_css_provider_new();
        gtk_css_provider_load_from_data(p, "entry { padding-left: 2px; padding-right: 2px; }", -1, nullptr);
        return p;
    }();
    return css;
}

GtkCssProvider* CompactCombo() {
    static GtkCssProvider* css = [] {
        GtkCssProvider* p = gtk_css_provider_new();
        gtk_css_provider_load_from_data(p,
                                        "* { min-height: 0; padding-top: 0; padding-bottom: 0; }"
                                        "entry { padding-left: 3px; padding-right: 2px; }"
                                        "button { padding-left: 3px; padding-right: 3px; }",
                                        -1, nullptr);
        return p;
    }();
    return css;
}

// A widget's own style context only styles the widget: its entry and
// arrow button are given the same sheet one by one.
void StyleTree(GtkWidget* widget, gpointer) {
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(CompactCombo()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    if (GTK_IS_ENTRY(widget)) gtk_entry_set_width_chars(GTK_ENTRY(widget), 1);
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), StyleTree, nullptr);
}
}  // namespace

void MakeComboCompact(wxComboBox& box, int width) {
    if (GtkWidget* widget = box.GetHandle()) StyleTree(widget, nullptr);
    // The toolkit measures the box with the new sheet only when it next
    // styles it, after the sizers have taken its size: the height is given.
    box.InvalidateBestSize();
    box.SetInitialSize(wxSize(width, box.GetCharHeight() + 4));
}

void SetTextBoxWidth(wxTextCtrl& box, int width) {
    // The least width then comes from one character, the rest from the size
    // the box is given.
    if (GtkWidget* widget = box.GetHandle(); widget && GTK_IS_ENTRY(widget)) {
        gtk_entry_set_width_chars(GTK_ENTRY(widget), 1);
        gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(NarrowPadding()),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    box.SetMinSize(wxSize(width, -1));
    box.SetSize(wxSize(width, -1));
}

wxSize TextBoxTextAndRoom(const wxTextCtrl& box) {
    GtkWidget* widget = box.GetHandle();
    if (!widget || !GTK_IS_ENTRY(widget)) return {};
    int text = 0, height = 0;
    pango_layout_get_pixel_size(gtk_entry_get_layout(GTK_ENTRY(widget)), &text, &height);
    GdkRectangle area{};
    gtk_entry_get_text_area(GTK_ENTRY(widget), &area);
    return {text, area.width};
}

int ListTextWidthAsDrawn(wxDataViewCtrl& list, const wxString& text) {
    GtkWidget* view = list.GtkGetTreeView();
    if (!view) return 0;
    PangoLayout* layout = gtk_widget_create_pango_layout(view, text.utf8_str());
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return width;
}

namespace {
void AddStyle(GtkWidget* widget, const std::string& rule) {
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}
}  // namespace

void SetFacelessButton(wxWindow& button) {
    GtkWidget* widget = button.GetHandle();
    if (!widget || !GTK_IS_BUTTON(widget)) return;
    AddStyle(widget,
             "button, button:hover, button:active, button:checked, button:focus { background: none; "
             "border-color: transparent; box-shadow: none; outline-style: none; }");
}

void CloseShownMenu(wxMenu& menu) {
    if (menu.m_menu && GTK_IS_MENU(menu.m_menu)) gtk_menu_popdown(GTK_MENU(menu.m_menu));
}

void KeepScrollBarsBesideContent(wxWindow& window) {
    if (GtkWidget* widget = window.GetHandle(); widget && GTK_IS_SCROLLED_WINDOW(widget))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
}

wxRect ShownVerticalScrollBar(const wxWindow& window) {
    GtkRange* range = window.m_scrollBar[wxWindow::ScrollDir_Vert];
    if (!range) return {};
    GtkWidget* bar = GTK_WIDGET(range);
    GdkWindow* drawn = gtk_widget_get_window(bar);
    if (!drawn || !gtk_widget_get_visible(bar) || !gtk_widget_get_mapped(bar)) return {};
    // A bar without a window of its own is placed in its parent's.
    GtkAllocation a;
    gtk_widget_get_allocation(bar, &a);
    int x = 0, y = 0;
    gdk_window_get_origin(drawn, &x, &y);
    if (gtk_widget_get_has_window(bar)) return {x, y, a.width, a.height};
    return {x + a.x, y + a.y, a.width, a.height};
}

}  // namespace lumora
