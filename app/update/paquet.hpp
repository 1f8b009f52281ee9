#pragma once

#include <filesystem>
#include <optional>

namespace orvane::maj {

// The installed application that an update replaces, found from the running
// executable: inside a macOS bundle (…/X.app/Contents/MacOS/exe) the bundle
// folder, otherwise the executable's own directory. nullopt when a parent that
// the rule needs does not exist.
std::optional<std::filesystem::path> chemin_du_paquet(const std::filesystem::path& executable);

}  // namespace orvane::maj
