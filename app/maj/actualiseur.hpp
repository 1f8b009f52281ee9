#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "commun/semver.hpp"
#include "maj/erreur.hpp"
#include "maj/mise_a_jour.hpp"
#include "maj/reglages.hpp"

namespace orvane::maj {

// The largest manifest body read: a manifest is a few hundred bytes.
inline constexpr std::uint64_t taille_manifeste_max = 1024 * 1024;

// The updater for this build's platform, from the settings (kept whole, not
// copied field by field), the program's version and the running executable
// (whose bundle is the one replaced).
Resultat<Actualiseur> construire_actualiseur(ReglagesMiseAJour reglages, const Version& version,
                                             const std::optional<std::filesystem::path>& executable);

// The address requested for the endpoint: its text as it stands, or, when it
// holds placeholders, with them replaced and read again as an address.
Resultat<std::string> adresse_de_requete(const url::Url& endpoint, const Actualiseur& actualiseur);

// Asks the endpoints in turn: an error, nothing newer (nullopt) or an update.
Resultat<std::optional<MiseAJour>> chercher(const Actualiseur& actualiseur);

}  // namespace orvane::maj
