/*
 * Finds the folder an update replaces by walking up from the executable, and asks the system layer
 * whether the Debian package owns that executable.
 */
#include "maj/paquet.hpp"

#include "systeme/paquet_debian.hpp"

namespace orvane::maj {

namespace {

std::optional<std::filesystem::path> parent(const std::filesystem::path& chemin) {
  std::filesystem::path p = chemin.parent_path();
  // parent_path gives an empty path for a bare name such as exe, and the root itself for /; both
  // count as having no parent.
  if (p.empty() || p == chemin) return std::nullopt;
  return p;
}

}  // namespace

std::optional<std::filesystem::path> chemin_du_paquet(const std::filesystem::path& executable) {
  std::optional<std::filesystem::path> dossier = parent(executable);
  if (!dossier || dossier->string().find("Contents/MacOS") == std::string::npos) return dossier;
  std::optional<std::filesystem::path> contents = parent(*dossier);
  if (!contents) return std::nullopt;
  return parent(*contents);
}

bool installe_par_le_paquet_debian(const std::filesystem::path& executable) {
  return systeme::fichier_du_paquet_debian(executable, nom_paquet_debian);
}

}  // namespace orvane::maj
