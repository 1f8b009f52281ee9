// The engine alone: one maximised window whose whole content is a web view
// that loads the address given, with the program's drawing defaults and
// nothing else (no start page, menu bar, handlers or update check).
// bench/demarrage.py runs it beside the program and Chromium --app to show
// what the engine itself costs before any of the program's own work.
// Given a folder too, it serves that folder's files under a private scheme,
// as the program serves its local pages: the bench opens a copy of the start
// page that way, to show what the start page itself costs on this engine.
// With --barre, a menu bar of five titles sits above the view, as in the
// program: what a window that is not only the view costs (once the view no
// longer covers the whole window, the toolkit keeps a window-sized shared
// image on X11).
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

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

struct Options {
  const char* adresse = nullptr;
  const char* dossier = nullptr;
  bool barre = false;
};

GtkWidget* barre_de_menus() {
  GMenu* modele = g_menu_new();
  GMenu* sous_menu = g_menu_new();
  g_menu_append(sous_menu, "Article", "app.article");
  for (const char* titre : {"Orvane", "Compte", "Édition", "Présentation", "Fenêtre"})
    g_menu_append_submenu(modele, titre, G_MENU_MODEL(sous_menu));
  GtkWidget* barre = gtk_popover_menu_bar_new_from_model(G_MENU_MODEL(modele));
  g_object_unref(sous_menu);
  g_object_unref(modele);
  return barre;
}

void activer(GtkApplication* application, gpointer donnees) {
  const auto* options = static_cast<const Options*>(donnees);
  GtkWidget* fenetre = gtk_application_window_new(application);
  WebKitSettings* reglages = webkit_settings_new();
  orvane::shell::gtk::regler_acceleration(reglages);
  GtkWidget* vue = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", reglages, nullptr));
  g_object_unref(reglages);
  if (options->barre) {
    GtkWidget* boite = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_set_vexpand(vue, TRUE);
    gtk_box_append(GTK_BOX(boite), barre_de_menus());
    gtk_box_append(GTK_BOX(boite), vue);
    gtk_window_set_child(GTK_WINDOW(fenetre), boite);
  } else {
    gtk_window_set_child(GTK_WINDOW(fenetre), vue);
  }
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(vue), options->adresse);
  gtk_window_maximize(GTK_WINDOW(fenetre));
  gtk_window_present(GTK_WINDOW(fenetre));
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int premier = 1;
  if (argc > 1 && std::strcmp(argv[1], "--barre") == 0) {
    options.barre = true;
    premier = 2;
  }
  if (argc - premier != 1 && argc - premier != 2) {
    std::fprintf(stderr, "usage: %s [--barre] ADDRESS [FOLDER served as %s://localhost/]\n", argv[0], schema);
    return 2;
  }
  options.adresse = argv[premier];
  if (argc - premier == 2) options.dossier = argv[premier + 1];
  orvane::shell::gtk::choisir_rendu();
  if (options.dossier != nullptr) {
    WebKitWebContext* contexte = webkit_web_context_get_default();
    webkit_web_context_register_uri_scheme(contexte, schema, servir, const_cast<char*>(options.dossier), nullptr);
    // Secure like the program's own scheme, so the page may use local storage.
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(contexte),
                                                          schema);
  }
  GtkApplication* application = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
  g_signal_connect(application, "activate", G_CALLBACK(activer), &options);
  const int code = g_application_run(G_APPLICATION(application), 1, argv);
  g_object_unref(application);
  return code;
}
