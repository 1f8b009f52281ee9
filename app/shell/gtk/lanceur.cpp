/*
 * Turns a badge into one "Update" signal, broadcast on the given bus with the desktop entry's
 * address and three properties; without a bus it does nothing.
 */
#include "shell/gtk/lanceur.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace orvane::shell::gtk {

namespace {

// Any path will do: the launchers match the signal by its interface and its
// application address, not by its sender or path.
constexpr const char* chemin = "/com/orvane/mac/launcher";
constexpr const char* interface = "com.canonical.Unity.LauncherEntry";

}  // namespace

void envoyer_badge(GDBusConnection* bus, const std::string& identifiant, const Badge& badge) {
  if (bus == nullptr) return;
  // A visible 5 gives count 5, shown, not urgent; a visible badge without a number gives 0,
  // hidden, urgent; an invisible one gives 0, hidden, not urgent.
  const bool compte = badge.visible && badge.nombre.has_value();
  const std::uint64_t nombre = compte ? *badge.nombre : 0;
  GVariantBuilder proprietes;
  g_variant_builder_init(&proprietes, G_VARIANT_TYPE("a{sv}"));
  // The property is a signed 64-bit integer, so a larger count is capped instead of turning
  // negative.
  g_variant_builder_add(&proprietes, "{sv}", "count",
                        g_variant_new_int64(static_cast<gint64>(
                            std::min<std::uint64_t>(nombre, std::numeric_limits<gint64>::max()))));
  g_variant_builder_add(&proprietes, "{sv}", "count-visible", g_variant_new_boolean(compte));
  g_variant_builder_add(&proprietes, "{sv}", "urgent", g_variant_new_boolean(badge.visible && !compte));
  const std::string application = "application://" + identifiant + ".desktop";
  g_dbus_connection_emit_signal(bus, nullptr, chemin, interface, "Update",
                                g_variant_new("(sa{sv})", application.c_str(), &proprietes), nullptr);
}

}  // namespace orvane::shell::gtk
