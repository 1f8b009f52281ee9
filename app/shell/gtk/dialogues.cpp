#include "shell/gtk/dialogues.hpp"

#include <memory>

#include "shell/gtk/glib_outils.hpp"

namespace orvane::shell::gtk {

// GtkDialog is what GTK 4.8 offers; later releases only deprecate it.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace {

GtkMessageType genre_gtk(GenreDialogue genre) {
  switch (genre) {
    case GenreDialogue::avertissement:
      return GTK_MESSAGE_WARNING;
    case GenreDialogue::erreur:
      return GTK_MESSAGE_ERROR;
    case GenreDialogue::information:
      break;
  }
  return GTK_MESSAGE_INFO;
}

void fermer(GtkDialog* dialogue, gint, gpointer) {
  gtk_window_destroy(GTK_WINDOW(dialogue));
}

void repondre(GtkDialog* dialogue, gint reponse, gpointer promesse) {
  static_cast<std::promise<bool>*>(promesse)->set_value(reponse == GTK_RESPONSE_ACCEPT);
  // Answered: the promise leaves with the dialog without being broken twice.
  g_signal_handlers_disconnect_by_func(dialogue, reinterpret_cast<gpointer>(repondre), promesse);
  gtk_window_destroy(GTK_WINDOW(dialogue));
}

}  // namespace

void montrer_information(GtkWindow* parent, const std::string& titre, const std::string& message) {
  GtkWidget* dialogue = nouveau_dialogue(parent, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, titre, message);
  g_signal_connect(dialogue, "response", G_CALLBACK(fermer), nullptr);
  gtk_window_present(GTK_WINDOW(dialogue));
}

void poser_question(GtkWindow* parent, Question question, std::promise<bool> reponse) {
  GtkWidget* dialogue = nouveau_dialogue(parent, genre_gtk(question.genre), GTK_BUTTONS_NONE, question.titre,
                                         question.message);
  gtk_dialog_add_button(GTK_DIALOG(dialogue), question.bouton_non.c_str(), GTK_RESPONSE_REJECT);
  GtkWidget* oui =
      gtk_dialog_add_button(GTK_DIALOG(dialogue), question.bouton_oui.c_str(), GTK_RESPONSE_ACCEPT);
  // Enter answers yes: the button says so by its look.
  gtk_widget_add_css_class(oui, "suggested-action");
  gtk_dialog_set_default_response(GTK_DIALOG(dialogue), GTK_RESPONSE_ACCEPT);
  auto* promesse = new std::promise<bool>(std::move(reponse));
  // The promise lives as long as the dialog: destroyed unanswered, it breaks.
  g_object_set_data_full(G_OBJECT(dialogue), "orvane-reponse", promesse,
                         [](gpointer p) { delete static_cast<std::promise<bool>*>(p); });
  g_signal_connect(dialogue, "response", G_CALLBACK(repondre), promesse);
  gtk_window_present(GTK_WINDOW(dialogue));
}

G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace orvane::shell::gtk
