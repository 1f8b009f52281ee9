#pragma once

#include <optional>
#include <string>

namespace orvane::systeme {

// The user's most preferred language tag as the system gives it (fr-CA,
// fr_FR.UTF-8, ...), asked afresh at each call; nullopt when the system
// gives none.
std::optional<std::string> premiere_langue_preferee();

}  // namespace orvane::systeme
