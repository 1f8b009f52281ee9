#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "maj/date.hpp"
#include "maj/erreur.hpp"
#include "maj/mise_a_jour.hpp"
#include "commun/semver.hpp"
#include "url/url.hpp"

namespace orvane::maj {

struct EntreePlateforme {
  url::Url adresse;
  std::string signature;
};

// An update manifest: static when it has platforms, dynamic otherwise.
struct Manifeste {
  Version version;
  std::optional<std::string> notes;
  std::optional<DateHeure> date;
  std::optional<std::map<std::string, EntreePlateforme>> plateformes;
  std::optional<EntreePlateforme> entree;  // a dynamic manifest's url and signature
  nlohmann::json brut;
};

// Reads a manifest; fails with `manifeste`, `version` or `date` when it is
// unusable.
Resultat<Manifeste> lire_manifeste(const nlohmann::json& valeur);

// The update decision and the choice of platform entry: nullopt when the
// manifest describes no update.
Resultat<std::optional<MiseAJour>> decider(const Manifeste& manifeste, const Actualiseur& actualiseur);

}  // namespace orvane::maj
