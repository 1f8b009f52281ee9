#pragma once
// The root-owned helper's road when Orvane runs from its Debian package: the
// update is the next package, and the package manager installs it, so that
// its database stays true and removing the package removes everything.

#include <span>
#include <string>
#include <string_view>

#include "commun/semver.hpp"
#include "update/erreur.hpp"
#include "update/reglages.hpp"

namespace orvane::maj {

// The Debian form of a Semantic Versioning version: a pre-release sorts
// before its release there with "~" (0.4.0-beta.1 gives 0.4.0~beta.1).
std::string version_debian(std::string_view version);

// Installs the package as root: checked as every update root installs
// (verifier_en_racine), written to a private root-owned copy whose package
// name and version must be Orvane's and the announced one, then installed
// with apt-get (its dependencies with it). The copy goes in every case.
Resultat<> installer_paquet_debian(std::span<const unsigned char> paquet, std::string_view signature,
                                   std::string_view version, const ReglagesMiseAJour& reglages,
                                   const Version& installee);

}  // namespace orvane::maj
