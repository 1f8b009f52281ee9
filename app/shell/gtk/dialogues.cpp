#include "shell/gtk/dialogues.hpp"

#include <memory>

#include "shell/gtk/glib_outils.hpp"
#include "shell/langue.hpp"

namespace orvane::shell::gtk {

namespace {

// The application's own icon, as a Mac shows in its alerts; a warning or an
// error says so instead.
GtkWidget* icone(GenreDialogue genre) {
  const char* nom = gtk_window_get_default_icon_name();
  if (genre == GenreDialogue::avertissement) nom = "dialog-warning-symbolic";
  if (genre == GenreDialogue::erreur) nom = "dialog-error-symbolic";
  GtkWidget* image = gtk_image_new_from_icon_name(nom != nullptr ? nom : "dialog-information-symbolic");
  gtk_image_set_pixel_size(GTK_IMAGE(image), 48);
  gtk_widget_set_valign(image, GTK_ALIGN_START);
  return image;
}

// A message window: the title once, in the title bar; the icon and the text
// with room around them; the buttons at the bottom right, the affirmative
// one last. Transient and modal for its parent, so the window manager centres
// it there; not resizable, so it offers neither maximise nor resize.
GtkWidget* nouveau_dialogue(GtkWindow* parent, GenreDialogue genre, const std::string& titre,
                            const std::string& message) {
  GtkWidget* dialogue = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(dialogue), titre.c_str());
  gtk_window_set_resizable(GTK_WINDOW(dialogue), FALSE);
  if (parent != nullptr) {
    gtk_window_set_transient_for(GTK_WINDOW(dialogue), parent);
    gtk_window_set_modal(GTK_WINDOW(dialogue), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialogue), TRUE);
  }

  GtkWidget* corps = gtk_box_new(GTK_ORIENTATION_VERTICAL, 24);
  gtk_widget_set_margin_top(corps, 24);
  gtk_widget_set_margin_bottom(corps, 20);
  gtk_widget_set_margin_start(corps, 24);
  gtk_widget_set_margin_end(corps, 24);
  GtkWidget* ligne = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 18);
  gtk_box_append(GTK_BOX(ligne), icone(genre));
  // Without a text of its own, the message is its title.
  GtkWidget* texte = gtk_label_new(message.empty() ? titre.c_str() : message.c_str());
  gtk_label_set_wrap(GTK_LABEL(texte), TRUE);
  gtk_label_set_wrap_mode(GTK_LABEL(texte), PANGO_WRAP_WORD_CHAR);
  // One width for the text: a wrapping label whose width may vary makes the
  // window's height wrong (GTK 4.8).
  gtk_label_set_width_chars(GTK_LABEL(texte), 50);
  gtk_label_set_max_width_chars(GTK_LABEL(texte), 50);
  gtk_label_set_xalign(GTK_LABEL(texte), 0);
  gtk_widget_set_valign(texte, GTK_ALIGN_CENTER);
  gtk_widget_set_hexpand(texte, TRUE);
  gtk_box_append(GTK_BOX(ligne), texte);
  gtk_box_append(GTK_BOX(corps), ligne);
  GtkWidget* boutons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  gtk_widget_set_halign(boutons, GTK_ALIGN_END);
  gtk_box_set_homogeneous(GTK_BOX(boutons), TRUE);
  gtk_box_append(GTK_BOX(corps), boutons);
  gtk_window_set_child(GTK_WINDOW(dialogue), corps);

  // Escape closes, as any dialog.
  GtkEventController* raccourcis = gtk_shortcut_controller_new();
  gtk_shortcut_controller_add_shortcut(
      GTK_SHORTCUT_CONTROLLER(raccourcis),
      gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_Escape, GdkModifierType(0)),
                       gtk_named_action_new("window.close")));
  gtk_widget_add_controller(dialogue, raccourcis);
  return dialogue;
}

GtkWidget* ajouter_bouton(GtkWidget* dialogue, const std::string& libelle) {
  GtkWidget* boutons = gtk_widget_get_last_child(gtk_window_get_child(GTK_WINDOW(dialogue)));
  GtkWidget* bouton = gtk_button_new_with_label(libelle.c_str());
  gtk_widget_set_size_request(bouton, 96, -1);
  gtk_box_append(GTK_BOX(boutons), bouton);
  return bouton;
}

using Suite = std::function<void(std::optional<bool>)>;

// The answer of a question: the buttons give it, then closing the window; a
// dialog destroyed before either gives none. It reaches the program once the
// dialog is gone, from the main loop, never inside the dialog's own signals.
struct Reponse {
  Suite suite;
  std::optional<bool> donnee;

  void donner(bool oui) {
    if (!donnee) donnee = oui;
  }
};

// Frees the answer with its dialog, after delivering it.
void livrer(gpointer donnees) {
  g_idle_add_once(
      [](gpointer r) {
        std::unique_ptr<Reponse> reponse(static_cast<Reponse*>(r));
        if (reponse->suite) reponse->suite(reponse->donnee);
      },
      donnees);
}

}  // namespace

void montrer_information(GtkWindow* parent, const std::string& titre, const std::string& message) {
  GtkWidget* dialogue = nouveau_dialogue(parent, GenreDialogue::information, titre, message);
  GtkWidget* ok = ajouter_bouton(dialogue, std::string(t("OK", "OK")));
  g_signal_connect_swapped(ok, "clicked", G_CALLBACK(gtk_window_close), dialogue);
  gtk_window_set_default_widget(GTK_WINDOW(dialogue), ok);
  gtk_window_present(GTK_WINDOW(dialogue));
  gtk_widget_grab_focus(ok);
}

void poser_question(GtkWindow* parent, Question question, std::function<void(std::optional<bool>)> suite) {
  GtkWidget* dialogue = nouveau_dialogue(parent, question.genre, question.titre, question.message);
  GtkWidget* non = ajouter_bouton(dialogue, question.bouton_non);
  GtkWidget* oui = ajouter_bouton(dialogue, question.bouton_oui);
  // Enter answers yes: the button says so by its look.
  gtk_widget_add_css_class(oui, "suggested-action");
  gtk_window_set_default_widget(GTK_WINDOW(dialogue), oui);

  // The answer lives as long as the dialog and goes with it.
  auto* reponse = new Reponse{std::move(suite), std::nullopt};
  g_object_set_data_full(G_OBJECT(dialogue), "orvane-reponse", reponse, livrer);
  g_signal_connect(oui, "clicked", G_CALLBACK(+[](GtkButton*, Reponse* r) { r->donner(true); }), reponse);
  g_signal_connect_swapped(oui, "clicked", G_CALLBACK(gtk_window_destroy), dialogue);
  g_signal_connect_swapped(non, "clicked", G_CALLBACK(gtk_window_close), dialogue);
  // Any other way of closing it (Escape, the title bar, the window manager) is a no.
  g_signal_connect(dialogue, "close-request", G_CALLBACK(+[](GtkWindow*, Reponse* r) -> gboolean {
                     r->donner(false);
                     return FALSE;
                   }),
                   reponse);
  gtk_window_present(GTK_WINDOW(dialogue));
  gtk_widget_grab_focus(oui);
}

}  // namespace orvane::shell::gtk
