/*
 * Fixes the target at compile time; any other processor stops the build.
 */
#include "systeme/cible.hpp"

namespace orvane::systeme {

Cible cible() {
#if defined(__x86_64__)
  return {"linux", "x86_64"};
#elif defined(__aarch64__)
  return {"linux", "aarch64"};
#else
#error "unsupported architecture"
#endif
}

}  // namespace orvane::systeme
