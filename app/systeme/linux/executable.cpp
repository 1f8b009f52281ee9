/*
 * Reads the kernel's /proc/self/exe link without throwing; a failed read gives nullopt.
 */
#include "systeme/executable.hpp"

namespace orvane::systeme {

std::optional<std::filesystem::path> executable_courant() {
  std::error_code erreur;
  auto chemin = std::filesystem::read_symlink("/proc/self/exe", erreur);
  if (erreur) return std::nullopt;
  return chemin;
}

}  // namespace orvane::systeme
