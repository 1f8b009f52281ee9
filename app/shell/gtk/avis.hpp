#pragma once
// Brief notices over the web view, the way GNOME apps give feedback on what
// just happened in the window (a toast): a dark rounded strip near the bottom
// that comes in, stays a few seconds, and goes; the member can close it.

#include <gtk/gtk.h>

#include <string>

namespace orvane::shell::gtk {

// An overlay holding the child and the place of the notices; it takes the
// child's place in the window.
GtkWidget* nouveau_support_avis(GtkWidget* enfant);

// Shows the text on that overlay, replacing the notice shown.
void afficher_avis(GtkWidget* support, const std::string& texte);

}  // namespace orvane::shell::gtk
