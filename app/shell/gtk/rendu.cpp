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

void choisir_rendu_gtk() {
  if (g_getenv("GSK_RENDERER") == nullptr && !gpu_disponible()) g_setenv("GSK_RENDERER", "cairo", FALSE);
}

}  // namespace orvane::shell::gtk
