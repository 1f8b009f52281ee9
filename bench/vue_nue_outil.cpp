// The engine alone: one maximised window whose whole content is a web view
// that loads the address given, with the program's drawing defaults and
// nothing else (no start page, menu bar, handlers or update check).
// bench/demarrage.py runs it beside the program and Chromium --app to show
// what the engine itself costs before any of the program's own work.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>

#include "shell/gtk/rendu.hpp"

namespace {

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
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ADDRESS\n", argv[0]);
    return 2;
  }
  orvane::shell::gtk::choisir_rendu();
  GtkApplication* application = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
  g_signal_connect(application, "activate", G_CALLBACK(activer), argv[1]);
  const int code = g_application_run(G_APPLICATION(application), 1, argv);
  g_object_unref(application);
  return code;
}
