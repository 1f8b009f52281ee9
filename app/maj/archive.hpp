#pragma once
// Unpacking an update archive: a gzip stream of a tar archive (ustar, pax or
// GNU) holding one top-level directory, whose contents land in a directory.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "maj/erreur.hpp"
#include "maj/installation_effets.hpp"

namespace orvane::maj {

// The components of an entry's path once its first is dropped, or nullopt
// when the path is absolute or climbs with "..". Empty and "." components
// are skipped, except a leading "." which is the first component.
std::optional<std::vector<std::string>> composants_de_destination(std::string_view chemin);

// Writes every entry below `destination`, which must exist. Directories are
// created, regular files keep their permission bits and modification time,
// symbolic links are made as stored, and what an entry finds in its place is
// replaced. Hard links, unusable paths and entries whose parent resolves
// outside `destination` make the whole archive unusable: nothing is ever
// written outside `destination`.
Resultat<> deballer(std::span<const unsigned char> archive, const std::filesystem::path& destination,
                    Effets& effets);

}  // namespace orvane::maj
