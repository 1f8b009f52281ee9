#pragma once
// The root-owned helper's road when Orvane runs from its Debian package: the
// update is the next package, and the package manager installs it, so that
// its database stays true and removing the package removes everything.

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "commun/semver.hpp"
#include "systeme/processus.hpp"
#include "maj/erreur.hpp"
#include "maj/reglages.hpp"

namespace orvane::maj {

// The Debian form of a Semantic Versioning version: a pre-release sorts
// before its release there with "~" (0.4.0-beta.1 gives 0.4.0~beta.1).
std::string version_debian(std::string_view version);

// What the Debian road takes from the system, replaceable in tests.
struct SystemeDebian {
  // Who runs the new program's trial; without one the update is refused.
  std::optional<systeme::Identite> essai_sous;
  // Where dpkg-deb and apt-get are looked for.
  std::string chemin = "/usr/sbin:/usr/bin:/sbin:/bin";
  // The lock apt takes first: held by another, the update fails at once.
  std::filesystem::path verrou = "/var/lib/dpkg/lock-frontend";
  std::chrono::milliseconds delai_essai{10'000};
};

// Installs the package as root: checked as every update root installs
// (verifier_en_racine), written to a private root-owned copy whose package
// name and version must be Orvane's and the announced one, unpacked beside it
// so that its program, at the place of `application` (the installed bundle),
// answers --version as the unprivileged identity, then installed with apt-get
// (its dependencies with it), given all the time it needs. The copy goes in
// every case.
Resultat<> installer_paquet_debian(const std::filesystem::path& application,
                                   std::span<const unsigned char> paquet, std::string_view signature,
                                   std::string_view version, const ReglagesMiseAJour& reglages,
                                   const Version& installee, const SystemeDebian& outils = {});

}  // namespace orvane::maj
