// The engine alone: one maximised window whose whole content is a web view
// that loads the address given, with the program's drawing defaults and
// nothing else (no start page, menu bar, handlers or update check).
// bench/demarrage.py runs it beside the program and Chromium --app to show
// what the engine itself costs before any of the program's own work.
// Given a folder too, it serves that folder's files under a private scheme,
// as the program serves its local pages: the bench opens a copy of the start
// page that way, to show what the start page itself costs on this engine.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstring>

#include "shell/gtk/rendu.hpp"

namespace {

constexpr const char* schema = "vue-nue";

void servir(WebKitURISchemeRequest* requete, gpointer dossier) {
  const gchar* chemin = webkit_uri_scheme_request_get_path(requete);
  gchar* contenu = nullptr;
  gsize taille = 0;
  GError* erreur = nullptr;
  if (chemin == nullptr || std::strstr(chemin, "..") != nullptr) {
    erreur = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "introuvable");
  } else {
    gchar* fichier = g_build_filename(static_cast<const char*>(dossier), chemin, nullptr);
    g_file_get_contents(fichier, &contenu, &taille, &erreur);
    g_free(fichier);
  }
  if (erreur != nullptr) {
    webkit_uri_scheme_request_finish_error(requete, erreur);
    g_error_free(erreur);
    return;
  }
  const char* type = g_str_has_suffix(chemin, ".html")  ? "text/html"
                     : g_str_has_suffix(chemin, ".css") ? "text/css"
                     : g_str_has_suffix(chemin, ".js")  ? "text/javascript"
                                                        : "image/svg+xml";
  GInputStream* flux = g_memory_input_stream_new_from_data(contenu, static_cast<gssize>(taille), g_free);
  webkit_uri_scheme_request_finish(requete, flux, static_cast<gint64>(taille), type);
  g_object_unref(flux);
}

void activer(GtkApplication* application, gpointer adresse) {
  GtkWidget* fenetre = gtk_application_window_new(application);
  WebKitSettings* reglages = webkit_settings_new();
  orvane::shell::gtk::regler_acceleration(reglages);
  GtkWidget* vue = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", reglages, nullptr));
  g_object_unref(reglages);
  gtk_window_set_child(GTK_WINDOW(fenetre), vue);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(vue), static_cast<const char*>(adresse));
  gtk_window_maximize(GTK_WINDOW(fenetre));
  gtk_window_present(GTK_WINDOW(fenetre));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s ADDRESS [FOLDER served as %s://localhost/]\n", argv[0], schema);
    return 2;
  }
  orvane::shell::gtk::choisir_rendu();
  if (argc == 3) {
    WebKitWebContext* contexte = webkit_web_context_get_default();
    webkit_web_context_register_uri_scheme(contexte, schema, servir, argv[2], nullptr);
    // Secure like the program's own scheme, so the page may use local storage.
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(contexte),
                                                          schema);
  }
  GtkApplication* application = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
  g_signal_connect(application, "activate", G_CALLBACK(activer), argv[1]);
  const int code = g_application_run(G_APPLICATION(application), 1, argv);
  g_object_unref(application);
  return code;
}
