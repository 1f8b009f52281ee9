/*
 * Resets the environment and file mask of a process running as root, and reads its standard input
 * up to a size limit. Values needed from the caller's environment must be read before
 * preparer_pour_root clears it.
 */
#include "systeme/racine.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace orvane::systeme {

bool preparer_pour_root() {
  if (geteuid() != 0) return false;
  clearenv();
  setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
  umask(022);
  return true;
}

std::optional<std::vector<unsigned char>> lire_entree_standard(std::uint64_t maximum) {
  std::vector<unsigned char> octets;
  unsigned char tampon[1 << 16];
  for (;;) {
    const ssize_t lus = read(STDIN_FILENO, tampon, sizeof tampon);
    if (lus < 0 && errno == EINTR) continue;
    if (lus < 0) return std::nullopt;
    if (lus == 0) return octets;
    // Checked before the copy: exactly maximum bytes are accepted, one more is refused.
    if (octets.size() + static_cast<std::uint64_t>(lus) > maximum) return std::nullopt;
    octets.insert(octets.end(), tampon, tampon + lus);
  }
}

}  // namespace orvane::systeme
