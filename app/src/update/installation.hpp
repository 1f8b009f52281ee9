#pragma once

#include <filesystem>
#include <span>

#include "shell/shell.hpp"
#include "src/update/erreur.hpp"
#include "src/update/installation_effets.hpp"

namespace orvane::maj {

// Replaces the installed application at `paquet` with the one in the verified
// update archive, leaving either the new or the old application in place. When
// the user may not write there, the administrator step runs on the main thread
// of `app`. If even the old application cannot be put back, it is moved to a
// "(previous version)" name and the error says where.
Resultat<> installer(const std::filesystem::path& paquet, std::span<const unsigned char> archive,
                     shell::Application& app);

// The same, with every effect going through `effets`.
Resultat<> installer(const std::filesystem::path& paquet, std::span<const unsigned char> archive,
                     Effets& effets);

// The name an old application keeps when it cannot be put back:
// Orvane.app gives "Orvane (previous version).app".
std::filesystem::path nom_version_precedente(const std::filesystem::path& paquet);

}  // namespace orvane::maj
