/*
 * Registers the built-in icon resources, adds their path to the display's icon theme and names the
 * default window icon; without an open display it does nothing.
 */
#include "shell/gtk/icone.hpp"

#include <gtk/gtk.h>

// Made at build time by glib-compile-resources from app/icons.
extern "C" void orvane_icones_register_resource(void);

namespace orvane::shell::gtk {

void installer_icone(const std::string& identifiant) {
  GdkDisplay* ecran = gdk_display_get_default();
  if (ecran == nullptr) return;
  orvane_icones_register_resource();
  gtk_icon_theme_add_resource_path(gtk_icon_theme_get_for_display(ecran), ORVANE_ICONES_CHEMIN);
  gtk_window_set_default_icon_name(identifiant.c_str());
}

}  // namespace orvane::shell::gtk
