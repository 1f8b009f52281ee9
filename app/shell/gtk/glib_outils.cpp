/*
 * Hands work to the thread of GLib's default main context and applies CSS through short-lived
 * providers. A posted function is moved to the heap, run once, then deleted by its destroy
 * notifier.
 */
#include "shell/gtk/glib_outils.hpp"

namespace orvane::shell::gtk {

namespace {

gboolean lancer_travail(gpointer donnees) {
  (*static_cast<std::function<void()>*>(donnees))();
  // Ends the source after one run; G_SOURCE_CONTINUE would repeat the work.
  return G_SOURCE_REMOVE;
}

void liberer_travail(gpointer donnees) {
  delete static_cast<std::function<void()>*>(donnees);
}

}  // namespace

void sur_fil_principal(std::function<void()> travail) {
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, lancer_travail,
                             new std::function<void()>(std::move(travail)), liberer_travail);
}

bool est_fil_principal() {
  // True only while the calling thread owns the default context, as it does when running the main
  // loop.
  return g_main_context_is_owner(g_main_context_default());
}

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

void regler_fond_fenetre(GtkWidget* fenetre, const std::string& couleur_css) {
  Objet<GtkCssProvider> fournisseur(gtk_css_provider_new());
  // The colour is pasted in as written: "#202020" gives "window { background-color: #202020; }".
  const std::string css = "window { background-color: " + couleur_css + "; }";
  gtk_css_provider_load_from_data(fournisseur.get(), css.c_str(), static_cast<gssize>(css.size()));
  gtk_style_context_add_provider(gtk_widget_get_style_context(fenetre), GTK_STYLE_PROVIDER(fournisseur.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

G_GNUC_END_IGNORE_DEPRECATIONS

void ajouter_style(const char* css) {
  GdkDisplay* ecran = gdk_display_get_default();
  if (ecran == nullptr) return;
  Objet<GtkCssProvider> fournisseur(gtk_css_provider_new());
  gtk_css_provider_load_from_data(fournisseur.get(), css, -1);
  // The display keeps its own reference, so the provider outlives this function's.
  gtk_style_context_add_provider_for_display(ecran, GTK_STYLE_PROVIDER(fournisseur.get()),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace orvane::shell::gtk
