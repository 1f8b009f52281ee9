#pragma once
// What the root-owned helper does once pkexec started it: it trusts nothing
// the user handed it but the bytes themselves, which it checks again.

#include <filesystem>
#include <span>
#include <string_view>

#include "maj/erreur.hpp"
#include "maj/installation.hpp"
#include "maj/reglages.hpp"
#include "commun/semver.hpp"

namespace orvane::maj {

// What root checks before it installs anything: the announced version is newer
// than `installee` (unless the settings allow going back) and bound to the
// archive by a signature of the built-in key.
Resultat<> verifier_en_racine(std::span<const unsigned char> archive, std::string_view signature,
                              std::string_view version, const ReglagesMiseAJour& reglages,
                              const Version& installee);

// Installs the archive over `paquet` (the bundle the helper lives in) as root,
// once verifier_en_racine accepted it, under root's rules.
Resultat<> installer_en_racine(const std::filesystem::path& paquet, std::span<const unsigned char> archive,
                               std::string_view signature, std::string_view version,
                               const ReglagesMiseAJour& reglages, const Version& installee, Effets& effets,
                               const Regles& regles = {.racine = true});

}  // namespace orvane::maj
