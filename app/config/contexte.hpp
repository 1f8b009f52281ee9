#pragma once

#include <string>
#include <vector>

#include "commun/semver.hpp"
#include "maj/reglages.hpp"
#include "url/url.hpp"

namespace orvane::config {

// The deep-link service's settings: the URL schemes whose addresses reach the
// program.
struct ReglagesLiensProfonds {
  std::vector<std::string> schemas;
};

// The service settings by service key; the dialog service has none.
struct ReglagesServices {
  ReglagesLiensProfonds liens_profonds;  // "deep-link"
  maj::ReglagesMiseAJour mise_a_jour;    // "updater"
};

// The immutable application context, built once at start-up from the
// build-time constants.
struct Contexte {
  std::string nom_produit;
  std::string version;
  Version version_semver;
  std::string identifiant;
  std::string description;
  std::string nom_empaquetage;
  ReglagesServices reglages_services;
};

// The site origin, parsed once from the build-time setting; fatal ("adresse
// du site") when it does not parse.
const url::Url& origine_du_site();

// The update service's settings: the manifest on the site origin, the
// build's public key and archive limit.
maj::ReglagesMiseAJour reglages_mise_a_jour();

// Throws std::runtime_error when a build-time constant is broken.
Contexte construire_contexte();

}  // namespace orvane::config
