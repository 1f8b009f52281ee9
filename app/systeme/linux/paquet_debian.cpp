#include "systeme/paquet_debian.hpp"

#include <fcntl.h>

#include <fstream>
#include <string>

#include "systeme/fichiers.hpp"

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

std::optional<int> verrou_tenu(const std::filesystem::path& verrou) {
  const Descripteur fichier(open(verrou.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fichier.fd() < 0) return std::nullopt;
  // An open file description's own query sees every other holder, this
  // process's included.
  struct flock demande {};
  demande.l_type = F_WRLCK;
  demande.l_whence = SEEK_SET;
  if (fcntl(fichier.fd(), F_OFD_GETLK, &demande) != 0 || demande.l_type == F_UNLCK) return std::nullopt;
  return demande.l_pid > 0 ? demande.l_pid : -1;
}

}  // namespace orvane::systeme
