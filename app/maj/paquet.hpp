#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace orvane::maj {

// The installed application that an update replaces, found from the running
// executable: inside a macOS bundle (…/X.app/Contents/MacOS/exe) the bundle
// folder, otherwise the executable's own directory. nullopt when a parent that
// the rule needs does not exist.
std::optional<std::filesystem::path> chemin_du_paquet(const std::filesystem::path& executable);

// The Debian package the releases are published as.
inline constexpr std::string_view nom_paquet_debian = "orvane";

// Whether the system's package manager installed `executable` from that
// package: its updates are then the next packages, installed the same way.
bool installe_par_le_paquet_debian(const std::filesystem::path& executable);

}  // namespace orvane::maj
