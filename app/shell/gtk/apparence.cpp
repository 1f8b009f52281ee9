/*
 * Applies the desktop's colour preference to GTK through a chain of asynchronous D-Bus calls, and
 * adds the menu bar's style. The session bus arrives in connecte, which subscribes to changes and
 * asks for the current value; lu receives that value, change the later ones, and both end in
 * appliquer. A failure at any step leaves GTK's setting as it is.
 */
#include "shell/gtk/apparence.hpp"

#include <gtk/gtk.h>

#include "shell/gtk/glib_outils.hpp"

namespace orvane::shell::gtk {

namespace {

constexpr const char* portail = "org.freedesktop.portal.Desktop";
constexpr const char* chemin_portail = "/org/freedesktop/portal/desktop";
constexpr const char* interface_reglages = "org.freedesktop.portal.Settings";
constexpr const char* espace_apparence = "org.freedesktop.appearance";
constexpr const char* cle_couleurs = "color-scheme";
// The portal's values: 0 no preference, 1 dark, 2 light.
constexpr guint32 prefere_sombre = 1;

constexpr const char* style_barre =
    "menubar > item > label { color: #ECE6DA; }"
    "menubar > item:hover > label, menubar > item:selected > label { color: #FFFFFF; }"
    "menubar > item:hover, menubar > item:selected { background-color: rgba(236, 230, 218, 0.12); }";

// Older portals wrap the value once more.
void appliquer(GVariant* valeur) {
  // The holder gets a reference of its own, to drop while unwrapping; the caller keeps the one it
  // passed. A uint32 inside two variants takes two turns of the loop.
  Objet<GVariant> v(g_variant_ref(valeur));
  while (g_variant_is_of_type(v.get(), G_VARIANT_TYPE_VARIANT)) v.reset(g_variant_get_variant(v.get()));
  if (!g_variant_is_of_type(v.get(), G_VARIANT_TYPE_UINT32)) return;
  // 1 turns the dark theme on; 0 and 2 both turn it off.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
               g_variant_get_uint32(v.get()) == prefere_sombre, nullptr);
}

void lu(GObject* bus, GAsyncResult* resultat, gpointer) {
  GVariant* reponse = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), resultat, nullptr);
  if (reponse == nullptr) return;  // no portal, or it does not know the key
  Objet<GVariant> tenue(reponse);
  Objet<GVariant> valeur(g_variant_get_child_value(reponse, 0));
  appliquer(valeur.get());
}

void change(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parametres,
            gpointer) {
  const gchar* espace = nullptr;
  const gchar* cle = nullptr;
  GVariant* valeur = nullptr;
  // Checked first, because g_variant_get requires a value that matches its format.
  if (!g_variant_is_of_type(parametres, G_VARIANT_TYPE("(ssv)"))) return;
  // The two "&s" strings point into `parametres` and are not freed; the "v" is a new reference,
  // which `tenue` holds.
  g_variant_get(parametres, "(&s&sv)", &espace, &cle, &valeur);
  Objet<GVariant> tenue(valeur);
  // The subscription matches a namespace, so names below org.freedesktop.appearance arrive too, as
  // do its other keys.
  if (g_strcmp0(espace, espace_apparence) == 0 && g_strcmp0(cle, cle_couleurs) == 0) appliquer(valeur);
}

void connecte(GObject*, GAsyncResult* resultat, gpointer) {
  GDBusConnection* bus = g_bus_get_finish(resultat, nullptr);
  if (bus == nullptr) return;
  // The subscription keeps the connection for the application's life.
  g_dbus_connection_signal_subscribe(bus, portail, interface_reglages, "SettingChanged", chemin_portail,
                                     espace_apparence, G_DBUS_SIGNAL_FLAGS_MATCH_ARG0_NAMESPACE, change,
                                     nullptr, nullptr);
  // Asked after subscribing, so a change made between the two is not missed. A reply of another
  // type than "(v)", or none within 2000 ms, reaches lu as an error.
  g_dbus_connection_call(bus, portail, chemin_portail, interface_reglages, "Read",
                         g_variant_new("(ss)", espace_apparence, cle_couleurs), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, lu, nullptr);
  g_object_unref(bus);
}

}  // namespace

void suivre_apparence_du_bureau() {
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, connecte, nullptr);
}

void styler_barre_de_menus() { ajouter_style(style_barre); }

}  // namespace orvane::shell::gtk
