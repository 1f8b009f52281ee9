#pragma once

#include <chrono>

namespace orvane::systeme {

// A moment on the uptime clock, which never goes back and does not advance
// while the computer sleeps.
using Instant = std::chrono::nanoseconds;

Instant maintenant_sans_veille();

}  // namespace orvane::systeme
