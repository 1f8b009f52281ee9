#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvane::systeme {

// Replaces the process with a new run of the executable, given the program's
// command-line arguments without the program path, and no shell in between.
// If the executable cannot be started, the process exits with status 0 all
// the same, as after any restart.
[[noreturn]] void relancer(const std::filesystem::path& executable,
                           const std::vector<std::string>& arguments);

}  // namespace orvane::systeme
