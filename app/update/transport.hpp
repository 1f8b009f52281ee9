#pragma once

#include <chrono>

namespace orvane::maj {

// How a request may trust its server, and how long it waits for it. The
// flags come from the settings; every request of the updater uses them.
struct Transport {
  bool certificats_invalides_acceptes = false;
  bool noms_d_hotes_invalides_acceptes = false;
  // When false, the redirects of an https request stay https, and every
  // endpoint must be https.
  bool protocole_non_securise = false;
  // A transfer slower than one byte a second for this long is abandoned.
  std::chrono::seconds silence_max{300};
};

}  // namespace orvane::maj
