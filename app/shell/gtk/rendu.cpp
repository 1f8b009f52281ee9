/*
 * Looks for a GPU render node and, without one, steers GTK and the web engine away from GL.
 */
#include "shell/gtk/rendu.hpp"

#include <glib.h>

#include <filesystem>
#include <system_error>

namespace orvane::shell::gtk {

namespace {

bool gpu_disponible() {
  std::error_code erreur;
  // A folder that cannot be opened gives an empty loop, so the answer is no GPU.
  for (const auto& entree : std::filesystem::directory_iterator("/dev/dri", erreur)) {
    if (entree.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

void choisir_rendu() {
  if (gpu_disponible()) return;
  // Either variable, even set to an empty value, leaves both alone.
  if (g_getenv("GSK_RENDERER") == nullptr && g_getenv("GDK_DEBUG") == nullptr) {
    g_setenv("GSK_RENDERER", "cairo", FALSE);
    g_setenv("GDK_DEBUG", "gl-disable", FALSE);
  }
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
}

void regler_acceleration(WebKitSettings* reglages) {
  if (!gpu_disponible()) {
    webkit_settings_set_hardware_acceleration_policy(reglages, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
}

}  // namespace orvane::shell::gtk
