#include "shell/gtk/impression.hpp"

#include <webkit/webkit.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "shell/gtk/application_gtk.hpp"
#include "shell/gtk/fenetre_gtk.hpp"
#include "shell/gtk/glib_outils.hpp"
#include "shell/langue.hpp"
#include "systeme/fichiers.hpp"

namespace orvane::shell::gtk {

namespace {

constexpr const char* cle_impression = "orvane-impression";
constexpr const char* nom_du_fichier = "impression.ini";
// Far more than GTK writes; a larger file is not ours.
constexpr std::size_t taille_maximale = 64 * 1024;

// The member's last choices, kept by the application.
struct Choix {
  std::filesystem::path fichier;
  Objet<GtkPrintSettings> reglages;
  Objet<GtkPageSetup> mise_en_page;
  bool dialogue_ouvert = false;
};

// The remembered choices, read from the file at the first print. A missing,
// unreadable or broken file, or a broken group in it, leaves GTK's defaults.
void lire(Choix& choix) {
  std::string contenu;
  if (systeme::lire_fichier(choix.fichier, taille_maximale, contenu)) return;
  GKeyFile* cles = g_key_file_new();
  if (g_key_file_load_from_data(cles, contenu.data(), contenu.size(), G_KEY_FILE_NONE, nullptr)) {
    if (g_key_file_has_group(cles, "Print Settings"))
      choix.reglages.reset(gtk_print_settings_new_from_key_file(cles, nullptr, nullptr));
    if (g_key_file_has_group(cles, "Page Setup"))
      choix.mise_en_page.reset(gtk_page_setup_new_from_key_file(cles, nullptr, nullptr));
  }
  g_key_file_free(cles);
}

void enregistrer(const Choix& choix) {
  GKeyFile* cles = g_key_file_new();
  if (choix.reglages) gtk_print_settings_to_key_file(choix.reglages.get(), cles, nullptr);
  if (choix.mise_en_page) gtk_page_setup_to_key_file(choix.mise_en_page.get(), cles, nullptr);
  gsize taille = 0;
  Texte donnees(g_key_file_to_data(cles, &taille, nullptr));
  g_key_file_free(cles);
  if (!donnees) return;
  // Kept for this run in any case; only the next launches would miss them.
  if (auto erreur = systeme::remplacer_fichier(choix.fichier, std::string_view(donnees.get(), taille), 0600)) {
    std::fprintf(stderr, "choix d'impression non enregistrés: %s: %s\n", choix.fichier.c_str(),
                 erreur.message().c_str());
  }
}

Choix& choix_de(ApplicationGtk& application) {
  GObject* gapp = G_OBJECT(application.gtk());
  if (auto* choix = static_cast<Choix*>(g_object_get_data(gapp, cle_impression))) return *choix;
  auto* choix = new Choix{};
  // Beside what the engine keeps for the pages.
  choix->fichier = application.dossier_des_donnees() / nom_du_fichier;
  lire(*choix);
  g_object_set_data_full(gapp, cle_impression, choix, [](gpointer c) { delete static_cast<Choix*>(c); });
  return *choix;
}

// The print job could not be done: said over the page that was printed.
void echec(WebKitPrintOperation*, GError* erreur, gpointer vue) {
  FenetreGtk* fenetre = FenetreGtk::de_vue(WEBKIT_WEB_VIEW(vue));
  if (fenetre == nullptr) return;
  std::string texte(t("L’impression a échoué : ", "Printing failed: "));
  fenetre->annoncer(texte + (erreur && erreur->message ? erreur->message : "")).ignorer();
}

}  // namespace

void imprimer(FenetreGtk& fenetre) {
  if (fenetre.vue() == nullptr || fenetre.fenetre() == nullptr) return;
  Choix& choix = choix_de(fenetre.application());
  // The dialog is modal, but a key may come in before it shows.
  if (choix.dialogue_ouvert) return;
  WebKitPrintOperation* operation = webkit_print_operation_new(fenetre.vue());
  if (choix.reglages) webkit_print_operation_set_print_settings(operation, choix.reglages.get());
  if (choix.mise_en_page) webkit_print_operation_set_page_setup(operation, choix.mise_en_page.get());
  // The engine holds the operation while it prints.
  g_signal_connect_object(operation, "failed", G_CALLBACK(echec), fenetre.vue(), GConnectFlags{});

  choix.dialogue_ouvert = true;
  // Runs the dialog in a loop of its own until the member answers; the
  // window may be gone by then, the application not.
  const WebKitPrintOperationResponse reponse = webkit_print_operation_run_dialog(operation, fenetre.fenetre());
  choix.dialogue_ouvert = false;
  if (reponse == WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    // Which pages to print belongs to this page alone.
    choix.reglages.reset(gtk_print_settings_copy(webkit_print_operation_get_print_settings(operation)));
    gtk_print_settings_set_print_pages(choix.reglages.get(), GTK_PRINT_PAGES_ALL);
    gtk_print_settings_unset(choix.reglages.get(), GTK_PRINT_SETTINGS_PAGE_RANGES);
    choix.mise_en_page.reset(GTK_PAGE_SETUP(g_object_ref(webkit_print_operation_get_page_setup(operation))));
    enregistrer(choix);
  }
  g_object_unref(operation);
}

}  // namespace orvane::shell::gtk
