/*
 * Adds application-wide actions for finding in the page and printing it, then binds their keys.
 * Each action looks up the current window when it runs, so one set serves whichever window is
 * current, and without one it does nothing.
 */
#include "shell/gtk/commandes_page.hpp"

#include "shell/gtk/application_gtk.hpp"
#include "shell/gtk/fenetre_gtk.hpp"
#include "shell/gtk/impression.hpp"
#include "shell/gtk/recherche.hpp"

namespace orvane::shell::gtk {

namespace {

// Null when no window is current, or when that window has detached from its widgets; the find
// commands then do nothing.
GtkWidget* barre(gpointer application) {
  FenetreGtk* f = static_cast<ApplicationGtk*>(application)->fenetre_courante();
  return f ? f->barre_de_recherche() : nullptr;
}

void chercher(GSimpleAction*, GVariant*, gpointer application) {
  if (GtkWidget* b = barre(application)) ouvrir_recherche(b);
}

void suivante(GSimpleAction*, GVariant*, gpointer application) {
  if (GtkWidget* b = barre(application)) chercher_encore(b, false);
}

void precedente(GSimpleAction*, GVariant*, gpointer application) {
  if (GtkWidget* b = barre(application)) chercher_encore(b, true);
}

void imprimer_page(GSimpleAction*, GVariant*, gpointer application) {
  if (FenetreGtk* f = static_cast<ApplicationGtk*>(application)->fenetre_courante()) imprimer(*f);
}

}  // namespace

// The actions keep a bare pointer to the application, which must outlive them.
void installer_commandes_page(ApplicationGtk& application) {
  static const GActionEntry entrees[] = {
      {"chercher", chercher, nullptr, nullptr, nullptr, {}},
      {"chercher-suivante", suivante, nullptr, nullptr, nullptr, {}},
      {"chercher-precedente", precedente, nullptr, nullptr, nullptr, {}},
      {"imprimer", imprimer_page, nullptr, nullptr, nullptr, {}},
  };
  g_action_map_add_action_entries(G_ACTION_MAP(application.gtk()), entrees, G_N_ELEMENTS(entrees), &application);
  // The keys GNOME's applications give these commands; the menu shows the first.
  struct Touches {
    // The "app." prefix is the group GTK gives an application's actions; the rest must match a
    // name in the entries above.
    const char* action;
    // Null-terminated, as GTK reads it: three slots leave room for two keys at most.
    const char* accels[3];
  };
  static const Touches touches[] = {
      {"app.chercher", {"<Control>f", nullptr, nullptr}},
      {"app.chercher-suivante", {"<Control>g", "F3", nullptr}},
      {"app.chercher-precedente", {"<Control><Shift>g", "<Shift>F3", nullptr}},
      {"app.imprimer", {"<Control>p", nullptr, nullptr}},
  };
  for (const Touches& t : touches) gtk_application_set_accels_for_action(application.gtk(), t.action, t.accels);
}

}  // namespace orvane::shell::gtk
