#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace orvane::systeme {

// Exchanges two existing paths in one atomic step: afterwards each name holds
// what the other held. Both must be on the same file system.
std::error_code echanger(const std::filesystem::path& a, const std::filesystem::path& b);

// The small program, shipped beside the executable, that performs the same
// exchange for the administrator step: given two paths it prints "swapped" or
// "failed".
inline constexpr std::string_view programme_echange = "orvane-echanger";

}  // namespace orvane::systeme
