#include "shell/gtk/rendu.hpp"

#include <glib.h>

#include <filesystem>
#include <system_error>

namespace orvane::shell::gtk {

bool gpu_disponible() {
  std::error_code erreur;
  for (const auto& entree : std::filesystem::directory_iterator("/dev/dri", erreur)) {
    if (entree.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

void choisir_rendu() {
  if (gpu_disponible()) return;
  if (g_getenv("GSK_RENDERER") == nullptr && g_getenv("GDK_DEBUG") == nullptr) {
    g_setenv("GSK_RENDERER", "cairo", FALSE);
    g_setenv("GDK_DEBUG", "gl-disable", FALSE);
  }
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
}

}  // namespace orvane::shell::gtk
