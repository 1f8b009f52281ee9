#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "update/erreur.hpp"
#include "update/transport.hpp"
#include "url/url.hpp"

namespace orvane::config {
struct Contexte;
}

namespace orvane::maj {

// The update service's settings (the configuration's "updater" subtree).
struct ReglagesMiseAJour {
  std::vector<url::Url> endpoints;
  std::string cle_publique;
  Transport transport;
  bool version_signee_exigee = false;
  bool retours_en_arriere_permis = false;
};

// Reads and checks the subtree: each key in camelCase or in lower case with
// hyphens, unknown keys ignored, "pubkey" required, and every endpoint https
// unless the insecure-transport flag is set.
Resultat<ReglagesMiseAJour> lire_reglages(const nlohmann::json& updater);

// The same for the application context's "updater" settings.
Resultat<ReglagesMiseAJour> reglages_du_contexte(const config::Contexte& contexte);

}  // namespace orvane::maj
