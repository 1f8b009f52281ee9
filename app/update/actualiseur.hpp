#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "commun/semver.hpp"
#include "update/erreur.hpp"
#include "update/mise_a_jour.hpp"
#include "update/reglages.hpp"

namespace orvane::maj {

// The largest manifest body read: a manifest is a few hundred bytes.
inline constexpr std::uint64_t taille_manifeste_max = 1024 * 1024;

// The updater for this build's platform, from the settings (kept whole, not
// copied field by field), the program's version and the running executable
// (whose bundle is the one replaced).
Resultat<Actualiseur> construire_actualiseur(ReglagesMiseAJour reglages, const Version& version,
                                             const std::optional<std::filesystem::path>& executable);

// The endpoint with its placeholders replaced.
Resultat<url::Url> adresse_de_requete(const url::Url& endpoint, const Actualiseur& actualiseur);

// Asks the endpoints in turn: an error, nothing newer (nullopt) or an update.
Resultat<std::optional<MiseAJour>> chercher(const Actualiseur& actualiseur);

}  // namespace orvane::maj
