#pragma once
// The find bar above a window's page: GTK's search bar and entry over the
// engine's find controller. Searches as the member types, ignoring case and
// wrapping at the end of the page, and shows the number of matches.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace orvane::shell::gtk {

// A hidden find bar for the view, to put above it.
GtkWidget* nouvelle_barre_de_recherche(WebKitWebView* vue);

// Shows the bar with the focus in its entry, its text selected.
void ouvrir_recherche(GtkWidget* barre);

// Goes to the next (or previous) match of the text in the bar; opens the bar
// when it holds no text yet.
void chercher_encore(GtkWidget* barre, bool en_arriere);

}  // namespace orvane::shell::gtk
