#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "constantes/constantes.hpp"
#include "maj/erreur.hpp"
#include "maj/transport.hpp"
#include "url/url.hpp"

namespace orvane::maj {

// The update service's settings, as the application context holds them.
struct ReglagesMiseAJour {
  std::vector<url::Url> endpoints;
  std::string cle_publique;  // minisign public key file, as Base64
  // The largest archive downloaded and installed.
  std::uint64_t taille_archive_max = constantes::taille_maximale_archive;
  Transport transport;
  bool version_signee_exigee = false;
  bool retours_en_arriere_permis = false;
};

// Settings an update may be checked with: a public key, and every endpoint
// https unless the insecure-transport flag is set.
Resultat<> verifier_reglages(const ReglagesMiseAJour& reglages);

}  // namespace orvane::maj
