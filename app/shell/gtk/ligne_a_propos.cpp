/*
 * Adds a row with a text and a button to an About dialog and keeps it in step with a reader
 * function. Each refresh calls the reader, fills the widgets and stores the action that came with
 * the text. A click runs the stored action, then refreshes, so the row shows the result.
 */
#include "shell/gtk/ligne_a_propos.hpp"

namespace orvane::shell::gtk {

namespace {

struct Ligne {
  std::function<std::optional<LigneAPropos>()> lire;
  std::function<void()> action;
  GtkWidget* boite = nullptr;
  GtkLabel* texte = nullptr;
  GtkButton* bouton = nullptr;
};

void montrer(Ligne& ligne) {
  std::optional<LigneAPropos> contenu = ligne.lire();
  // An empty reading hides the whole row, including the button whose click is what triggers
  // another reading.
  gtk_widget_set_visible(ligne.boite, contenu.has_value());
  if (!contenu) return;
  gtk_label_set_text(ligne.texte, contenu->texte.c_str());
  gtk_widget_set_visible(GTK_WIDGET(ligne.bouton), !contenu->bouton.empty() && contenu->action);
  gtk_button_set_label(ligne.bouton, contenu->bouton.c_str());
  // Moved last, because the button's visibility test above still needs the action.
  ligne.action = std::move(contenu->action);
}

void utiliser(GtkButton*, gpointer donnees) {
  auto* ligne = static_cast<Ligne*>(donnees);
  // The action may change what the line reads: it runs from a copy.
  if (auto action = ligne->action) action();
  // The row must still exist once the action returns, as it is refilled through the same pointer.
  montrer(*ligne);
}

}  // namespace

void ajouter_ligne_a_propos(GtkAboutDialog* dialogue, std::function<std::optional<LigneAPropos>()> lire) {
  // GTK's About dialog lays its content out in one vertical box; the line goes
  // under it, seen whichever of its pages shows.
  GtkWidget* contenu = gtk_window_get_child(GTK_WINDOW(dialogue));
  if (contenu == nullptr || !GTK_IS_BOX(contenu)) return;
  auto* ligne = new Ligne{std::move(lire), {}, gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12), nullptr, nullptr};
  ligne->texte = GTK_LABEL(gtk_label_new(nullptr));
  gtk_label_set_wrap(ligne->texte, TRUE);
  gtk_widget_set_hexpand(GTK_WIDGET(ligne->texte), TRUE);
  gtk_label_set_xalign(ligne->texte, 0);
  ligne->bouton = GTK_BUTTON(gtk_button_new());
  gtk_widget_set_valign(GTK_WIDGET(ligne->bouton), GTK_ALIGN_CENTER);
  gtk_box_append(GTK_BOX(ligne->boite), GTK_WIDGET(ligne->texte));
  gtk_box_append(GTK_BOX(ligne->boite), GTK_WIDGET(ligne->bouton));
  gtk_widget_set_margin_start(ligne->boite, 12);
  gtk_widget_set_margin_end(ligne->boite, 12);
  gtk_widget_set_margin_bottom(ligne->boite, 12);
  // The box owns this state and frees it at its own end; the label and button it points to are the
  // box's children.
  g_object_set_data_full(G_OBJECT(ligne->boite), "orvane-ligne", ligne,
                         [](gpointer l) { delete static_cast<Ligne*>(l); });
  g_signal_connect(ligne->bouton, "clicked", G_CALLBACK(utiliser), ligne);
  gtk_box_append(GTK_BOX(contenu), ligne->boite);
  montrer(*ligne);
}

}  // namespace orvane::shell::gtk
