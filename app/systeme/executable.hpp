#pragma once

#include <filesystem>
#include <optional>

namespace orvane::systeme {

// The file of the running program, when the system can say. Asked afresh at
// each call: once an update has swapped the installation, it names the old
// files' new place.
std::optional<std::filesystem::path> executable_courant();

}  // namespace orvane::systeme
