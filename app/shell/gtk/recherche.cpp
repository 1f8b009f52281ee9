/*
 * Builds a find bar whose state, one Recherche, is attached to the bar widget and freed with it.
 * Typing, Enter and the buttons lead to chercher, which starts a search, or to suivante, which
 * steps through one; the engine answers later by signals, and compte and introuvable put the
 * result in the label. Callbacks of the bar's own widgets get the Recherche directly, while those
 * of the view and its controller get the bar and look the state up with de. The view may go first,
 * so vue is tested before the controller is used.
 */
#include "shell/gtk/recherche.hpp"

#include <string>

#include "shell/langue.hpp"
#include "shell/recherche.hpp"

namespace orvane::shell::gtk {

namespace {

constexpr const char* cle_recherche = "orvane-recherche";
// Passed to both the search and the count, so the number shown follows the same matching rules as
// the highlight.
constexpr guint32 options = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

// The widgets of one bar and the view it searches.
struct Recherche {
  GtkWidget* barre = nullptr;
  GtkWidget* entree = nullptr;
  GtkWidget* compte = nullptr;
  WebKitWebView* vue = nullptr;  // not owned; cleared when it goes (a weak pointer)

  // Must not be called while vue is null; the callers test it first.
  WebKitFindController* controleur() const { return webkit_web_view_get_find_controller(vue); }
  std::string texte() const { return gtk_editable_get_text(GTK_EDITABLE(entree)); }
  bool ouverte() const { return gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(barre)); }

  void montrer_compte(const std::string& texte, bool aucune) {
    gtk_label_set_text(GTK_LABEL(compte), texte.c_str());
    if (aucune)
      gtk_widget_add_css_class(entree, "error");
    else
      gtk_widget_remove_css_class(entree, "error");
  }

  // Highlights every match, selects the first after the selection and counts
  // them all; the count arrives with "counted-matches".
  void chercher() {
    if (vue == nullptr) return;
    const std::string t = texte();
    if (t.empty()) {
      webkit_find_controller_search_finish(controleur());
      montrer_compte("", false);
      return;
    }
    webkit_find_controller_search(controleur(), t.c_str(), options, correspondances_comptees);
    // Counting one past the search's limit tells a page that exceeds it from one that just reaches
    // it: with a limit of 100, 100 matches count as 100 and 101 as 101.
    webkit_find_controller_count_matches(controleur(), t.c_str(), options, correspondances_comptees + 1);
  }

  void suivante(bool en_arriere) {
    const std::string t = texte();
    if (vue == nullptr || t.empty()) return;
    // Enter typed before the entry reported its change searches the new text.
    const gchar* cherche = webkit_find_controller_get_search_text(controleur());
    // A null text means nothing was searched yet and also starts a search. chercher already
    // selects a match, so stepping as well would skip one.
    if (cherche == nullptr || t != cherche) {
      chercher();
      return;
    }
    if (en_arriere)
      webkit_find_controller_search_previous(controleur());
    else
      webkit_find_controller_search_next(controleur());
  }
};

Recherche* de(gpointer barre) {
  return static_cast<Recherche*>(g_object_get_data(G_OBJECT(barre), cle_recherche));
}

void texte_change(GtkSearchEntry*, gpointer r) {
  static_cast<Recherche*>(r)->chercher();
}

void entree_validee(GtkSearchEntry*, gpointer r) {
  static_cast<Recherche*>(r)->suivante(false);
}

void suivante(GtkWidget*, gpointer r) {
  static_cast<Recherche*>(r)->suivante(false);
}

void precedente(GtkWidget*, gpointer r) {
  static_cast<Recherche*>(r)->suivante(true);
}

// Shift+Enter goes back; the entry's own Enter goes on.
gboolean touche(GtkEventControllerKey*, guint valeur, guint, GdkModifierType etat, gpointer r) {
  const bool entree = valeur == GDK_KEY_Return || valeur == GDK_KEY_KP_Enter || valeur == GDK_KEY_ISO_Enter;
  // Shift is tested as a single bit, so Ctrl+Shift+Enter goes back too. Returning FALSE lets a
  // plain Enter continue to the entry, whose "activate" goes forward.
  if (!entree || (etat & GDK_SHIFT_MASK) == 0) return FALSE;
  static_cast<Recherche*>(r)->suivante(true);
  return TRUE;
}

// The engine's signals reach the bar while it lives (connected with it).
void compte(WebKitFindController*, guint nombre, gpointer barre) {
  Recherche* moi = de(barre);
  // The count is asynchronous: it may arrive after the bar was closed or its text erased, and must
  // not fill the label again.
  if (moi == nullptr || !moi->ouverte() || moi->texte().empty()) return;
  moi->montrer_compte(texte_correspondances(nombre), nombre == 0);
}

void introuvable(WebKitFindController*, gpointer barre) {
  Recherche* moi = de(barre);
  if (moi == nullptr || !moi->ouverte() || moi->texte().empty()) return;
  moi->montrer_compte(texte_correspondances(0), true);
}

// Closed (Escape, its close button): the highlight goes and the page gets
// the keys again.
void mode_change(GObject*, GParamSpec*, gpointer r) {
  auto* moi = static_cast<Recherche*>(r);
  // The property notifies on opening as well; only closing needs the clean-up.
  if (moi->ouverte()) return;
  moi->montrer_compte("", false);
  if (moi->vue == nullptr) return;
  webkit_find_controller_search_finish(moi->controleur());
  gtk_widget_grab_focus(GTK_WIDGET(moi->vue));
}

// A new page under an open bar: its own matches and count.
void page_chargee(WebKitWebView*, WebKitLoadEvent evenement, gpointer barre) {
  Recherche* moi = de(barre);
  // Waits for the end of the load, since the page's text may be incomplete before it; a closed bar
  // starts no search.
  if (moi != nullptr && evenement == WEBKIT_LOAD_FINISHED && moi->ouverte()) moi->chercher();
}

GtkWidget* bouton(const char* icone, const std::string& bulle, GCallback action, Recherche* r) {
  GtkWidget* b = gtk_button_new_from_icon_name(icone);
  gtk_widget_set_tooltip_text(b, bulle.c_str());
  // A click leaves the focus where it was, so the member can go on typing in the entry.
  gtk_widget_set_focus_on_click(b, FALSE);
  g_signal_connect(b, "clicked", action, r);
  return b;
}

}  // namespace

GtkWidget* nouvelle_barre_de_recherche(WebKitWebView* vue) {
  auto* r = new Recherche{};
  r->vue = vue;
  r->barre = gtk_search_bar_new();
  gtk_search_bar_set_show_close_button(GTK_SEARCH_BAR(r->barre), TRUE);

  r->entree = gtk_search_entry_new();
  const std::string invite(t("Rechercher dans la page", "Find in page"));
  g_object_set(r->entree, "placeholder-text", invite.c_str(), nullptr);
  gtk_editable_set_width_chars(GTK_EDITABLE(r->entree), 30);
  gtk_accessible_update_property(GTK_ACCESSIBLE(r->entree), GTK_ACCESSIBLE_PROPERTY_LABEL, invite.c_str(), -1);
  g_signal_connect(r->entree, "search-changed", G_CALLBACK(texte_change), r);
  g_signal_connect(r->entree, "activate", G_CALLBACK(entree_validee), r);
  g_signal_connect(r->entree, "next-match", G_CALLBACK(suivante), r);
  g_signal_connect(r->entree, "previous-match", G_CALLBACK(precedente), r);
  GtkEventController* touches = gtk_event_controller_key_new();
  // In the capture phase the key is judged here before the entry's inner text widget can handle
  // it, and the TRUE from touche stops it from going further.
  gtk_event_controller_set_propagation_phase(touches, GTK_PHASE_CAPTURE);
  g_signal_connect(touches, "key-pressed", G_CALLBACK(touche), r);
  gtk_widget_add_controller(r->entree, touches);

  GtkWidget* boutons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_widget_add_css_class(boutons, "linked");
  gtk_box_append(GTK_BOX(boutons), r->entree);
  gtk_box_append(GTK_BOX(boutons), bouton("go-up-symbolic", std::string(t("Correspondance précédente (Maj+Entrée)",
                                                                        "Previous match (Shift+Enter)")),
                                          G_CALLBACK(precedente), r));
  gtk_box_append(GTK_BOX(boutons), bouton("go-down-symbolic",
                                          std::string(t("Correspondance suivante (Entrée)", "Next match (Enter)")),
                                          G_CALLBACK(suivante), r));

  r->compte = gtk_label_new(nullptr);
  gtk_widget_add_css_class(r->compte, "dim-label");
  // Wide enough for the longest count, so the bar does not shift as it changes.
  gtk_label_set_width_chars(GTK_LABEL(r->compte), 29);
  gtk_label_set_xalign(GTK_LABEL(r->compte), 0);

  GtkWidget* contenu = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  gtk_box_append(GTK_BOX(contenu), boutons);
  gtk_box_append(GTK_BOX(contenu), r->compte);
  gtk_search_bar_set_child(GTK_SEARCH_BAR(r->barre), contenu);
  // The entry sits inside two boxes and is not the bar's direct child, so the bar has to be told
  // of it to handle its keys, such as Escape.
  gtk_search_bar_connect_entry(GTK_SEARCH_BAR(r->barre), GTK_EDITABLE(r->entree));

  // The window lets its view and its bar go in either order.
  g_object_add_weak_pointer(G_OBJECT(vue), reinterpret_cast<gpointer*>(&r->vue));
  // If the view goes first, the weak pointer has set vue to nullptr and there is nothing to
  // remove. If the bar goes first, the weak pointer must be removed before the delete, or the
  // view's end would later write into freed memory.
  g_object_set_data_full(G_OBJECT(r->barre), cle_recherche, r, [](gpointer p) {
    auto* moi = static_cast<Recherche*>(p);
    if (moi->vue != nullptr) g_object_remove_weak_pointer(G_OBJECT(moi->vue), reinterpret_cast<gpointer*>(&moi->vue));
    delete moi;
  });
  WebKitFindController* controleur = webkit_web_view_get_find_controller(vue);
  // These handlers are tied to the bar's life: the view and its controller may outlive it, and the
  // connections then end with the bar.
  g_signal_connect_object(controleur, "counted-matches", G_CALLBACK(compte), r->barre, GConnectFlags{});
  g_signal_connect_object(controleur, "failed-to-find-text", G_CALLBACK(introuvable), r->barre, GConnectFlags{});
  g_signal_connect_object(vue, "load-changed", G_CALLBACK(page_chargee), r->barre, GConnectFlags{});
  g_signal_connect(r->barre, "notify::search-mode-enabled", G_CALLBACK(mode_change), r);
  return r->barre;
}

void ouvrir_recherche(GtkWidget* barre) {
  Recherche* r = de(barre);
  if (r == nullptr) return;
  // Read before the bar opens, because afterwards a reopening could not be told from a second call
  // on an open bar.
  const bool fermee = !r->ouverte();
  gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(barre), TRUE);
  gtk_widget_grab_focus(r->entree);
  gtk_editable_select_region(GTK_EDITABLE(r->entree), 0, -1);
  // Reopened over the former text: its matches show again.
  if (fermee && !r->texte().empty()) r->chercher();
}

void chercher_encore(GtkWidget* barre, bool en_arriere) {
  Recherche* r = de(barre);
  if (r == nullptr) return;
  if (r->texte().empty()) {
    ouvrir_recherche(barre);
    return;
  }
  // Closing the bar ended the former search in mode_change, so the text is searched anew instead
  // of stepped through.
  if (!r->ouverte()) {
    gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(barre), TRUE);
    r->chercher();
    return;
  }
  r->suivante(en_arriere);
}

}  // namespace orvane::shell::gtk
