#pragma once

#include <filesystem>
#include <system_error>

namespace orvane::systeme {

// Exchanges two existing paths in one atomic step: afterwards each name holds
// what the other held. Both must be on the same file system.
std::error_code echanger(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace orvane::systeme
