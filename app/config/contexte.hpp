#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "commun/semver.hpp"

namespace orvane::config {

// The immutable application context, built once at start-up from the
// build-time configuration.
struct Contexte {
  std::string nom_produit;
  std::string version;
  Version version_semver;
  std::string identifiant;
  std::string description;
  std::string nom_empaquetage;
  std::string politique_locale;
  // Service settings by service key ("deep-link", "updater").
  nlohmann::json reglages_services;
};

// Throws std::runtime_error when a build-time constant is broken.
Contexte construire_contexte();

// The content security policy sent with every local page.
std::string politique_locale(std::string_view origine_du_site);

// The update manifest address: the site origin followed by a fixed path.
std::string adresse_des_mises_a_jour(std::string_view origine_du_site);

}  // namespace orvane::config
