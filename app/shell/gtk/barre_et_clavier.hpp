#pragma once
// The window's menu bar, which leaves the keyboard to the page: GTK 4.8's bar
// takes the focus as soon as the pointer crosses one of its titles, so the
// keys a member then types reach no one.

#include <gtk/gtk.h>

namespace orvane::shell::gtk {

// A menu bar of this model for the window: hovering it never moves the
// focus, only an open menu holds it, and closing the menu gives it back to
// the widget that had it before (the view when that one is gone).
GtkWidget* nouvelle_barre_de_menus(GMenuModel* modele, GtkWindow* fenetre, GtkWidget* vue);

}  // namespace orvane::shell::gtk
