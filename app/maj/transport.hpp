#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

#include <optional>

namespace orvane::maj {

// How a request may trust its server, and how long it waits for it. The
// flags come from the settings; every request of the updater uses them.
struct Transport {
  bool certificats_invalides_acceptes = false;
  bool noms_d_hotes_invalides_acceptes = false;
  // When false, every address is https: the endpoints, the archive's and
  // every redirect.
  bool protocole_non_securise = false;
  // A transfer slower than one byte a second for this long is abandoned.
  std::chrono::seconds silence_max{300};
  // And one that lasts longer than this as a whole, however it trickles. A
  // manifest is a few kilobytes; without a deadline of its own, the archive
  // gets what the largest one allowed takes on a slow line of 64 KiB/s.
  std::chrono::seconds duree_max_manifeste{60};
  std::optional<std::chrono::seconds> duree_max_archive;
};

// The archive's deadline for this size limit: 2 h 16 min for 512 MiB, never
// under a minute.
inline std::chrono::seconds duree_pour_archive(std::uint64_t taille_max) {
  return std::chrono::seconds(
      static_cast<std::chrono::seconds::rep>(std::max<std::uint64_t>(60, taille_max / (64 * 1024))));
}

}  // namespace orvane::maj
