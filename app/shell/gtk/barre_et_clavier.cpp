#include "shell/gtk/barre_et_clavier.hpp"

namespace orvane::shell::gtk {

namespace {

constexpr const char* cle = "orvane-clavier";

// What the bar remembers: the widget the keys go back to. Freed with the bar.
struct Garde {
  GtkWindow* fenetre;
  GtkWidget* barre;
  GtkWidget* vue;
  GWeakRef derniere;
};

bool dans(GtkWidget* widget, GtkWidget* ancetre) {
  return widget != nullptr && (widget == ancetre || gtk_widget_is_ancestor(widget, ancetre));
}

bool menu_ouvert(GtkWidget* barre) {
  for (GtkWidget* titre = gtk_widget_get_first_child(barre); titre; titre = gtk_widget_get_next_sibling(titre)) {
    for (GtkWidget* enfant = gtk_widget_get_first_child(titre); enfant; enfant = gtk_widget_get_next_sibling(enfant)) {
      if (GTK_IS_POPOVER(enfant) && gtk_widget_get_mapped(enfant)) return true;
    }
  }
  return false;
}

void rendre_le_clavier(Garde* garde) {
  auto* derniere = static_cast<GtkWidget*>(g_weak_ref_get(&garde->derniere));
  const bool rendu = derniere != nullptr && gtk_widget_get_mapped(derniere) && gtk_widget_grab_focus(derniere);
  if (derniere != nullptr) g_object_unref(derniere);
  if (!rendu) gtk_widget_grab_focus(garde->vue);
}

// The focus that lands in the bar with no menu open came from the pointer:
// it goes back at once. Any other focus is the one to give back later.
void focus_change(GObject*, GParamSpec*, gpointer barre) {
  auto* garde = static_cast<Garde*>(g_object_get_data(G_OBJECT(barre), cle));
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(garde->fenetre));
  if (focus != nullptr && !dans(focus, garde->barre))
    g_weak_ref_set(&garde->derniere, focus);
  else if (focus != nullptr && !menu_ouvert(garde->barre))
    rendre_le_clavier(garde);
}

void menu_ferme(GtkPopover*, gpointer donnees) {
  auto* garde = static_cast<Garde*>(donnees);
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(garde->fenetre));
  // A command of the menu may have put the focus elsewhere already (the find bar).
  if (focus == nullptr || dans(focus, garde->barre)) rendre_le_clavier(garde);
}

void liberer(gpointer donnees) {
  auto* garde = static_cast<Garde*>(donnees);
  g_weak_ref_clear(&garde->derniere);
  delete garde;
}

}  // namespace

GtkWidget* nouvelle_barre_de_menus(GMenuModel* modele, GtkWindow* fenetre, GtkWidget* vue) {
  GtkWidget* barre = gtk_popover_menu_bar_new_from_model(modele);
  auto* garde = new Garde{fenetre, barre, vue, {}};
  g_weak_ref_init(&garde->derniere, nullptr);
  g_object_set_data_full(G_OBJECT(barre), cle, garde, liberer);
  // The titles never take the focus themselves (the pointer crossing one
  // asks them to); a click or F10 opens their menu, which takes it.
  for (GtkWidget* titre = gtk_widget_get_first_child(barre); titre; titre = gtk_widget_get_next_sibling(titre)) {
    gtk_widget_set_focusable(titre, FALSE);
    for (GtkWidget* enfant = gtk_widget_get_first_child(titre); enfant; enfant = gtk_widget_get_next_sibling(enfant)) {
      if (GTK_IS_POPOVER(enfant)) g_signal_connect(enfant, "closed", G_CALLBACK(menu_ferme), garde);
    }
  }
  // Disconnected when the bar goes (a new menu replaces it).
  g_signal_connect_object(fenetre, "notify::focus-widget", G_CALLBACK(focus_change), barre, static_cast<GConnectFlags>(0));
  return barre;
}

}  // namespace orvane::shell::gtk
