#include "systeme/horloge.hpp"

#include <time.h>

namespace orvane::systeme {

// CLOCK_MONOTONIC stops during suspend on Linux, like macOS's uptime clock.
Instant maintenant_sans_veille() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

}  // namespace orvane::systeme
