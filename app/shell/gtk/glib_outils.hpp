#pragma once
// Small helpers over GLib and GTK: ownership of GObjects, work posted to the
// main thread, and the few calls whose API moved between GTK releases.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

namespace orvane::shell::gtk {

struct LibererObjet {
  void operator()(gpointer objet) const { g_object_unref(objet); }
};
// Holds one reference of a GObject.
template <class T>
using Objet = std::unique_ptr<T, LibererObjet>;

struct LibererTexte {
  void operator()(gchar* texte) const { g_free(texte); }
};
using Texte = std::unique_ptr<gchar, LibererTexte>;

// Runs the work on the main thread: at once when called there, otherwise from
// the main loop.
void sur_fil_principal(std::function<void()> travail);

bool est_fil_principal();

// The window's own background colour (the CSS node of this window only).
void regler_fond_fenetre(GtkWidget* fenetre, const std::string& couleur_css);

// A style sheet for every widget of the display, over the theme's.
void ajouter_style(const char* css);

}  // namespace orvane::shell::gtk
