#include "systeme/paquet_debian.hpp"

#include <fstream>
#include <string>

namespace orvane::systeme {

bool fichier_du_paquet_debian(const std::filesystem::path& fichier, std::string_view paquet,
                              const std::filesystem::path& base) {
  // dpkg keeps one line per path a package installed in info/<package>.list.
  std::ifstream liste(base / "info" / (std::string(paquet) + ".list"));
  for (std::string ligne; std::getline(liste, ligne);) {
    if (ligne == fichier.native()) return true;
  }
  return false;
}

}  // namespace orvane::systeme
