#pragma once

#include <chrono>
#include <functional>

namespace orvane::systeme {

// A moment on the uptime clock, which never goes back and does not advance
// while the computer sleeps.
using Instant = std::chrono::nanoseconds;

Instant maintenant_sans_veille();

// Where the program reads the time, so that tests can set it.
using Horloge = std::function<Instant()>;

}  // namespace orvane::systeme
