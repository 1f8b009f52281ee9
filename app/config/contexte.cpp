#include "config/contexte.hpp"

#include <stdexcept>

#include "orvane/configuration.hpp"

namespace orvane::config {

std::string politique_locale(std::string_view origine_du_site) {
  std::string politique = "default-src 'self'; connect-src 'self' ";
  politique += origine_du_site;
  politique += "; img-src 'self'; style-src 'self'; script-src 'self'";
  return politique;
}

std::string adresse_des_mises_a_jour(std::string_view origine_du_site) {
  return std::string(origine_du_site) + "/telechargements/mises-a-jour.json";
}

Contexte construire_contexte() {
  namespace c = configuration;
  auto version = Version::analyser(c::version);
  if (!version) throw std::runtime_error("version du programme invalide: " + std::string(c::version));
  Contexte contexte{
      .nom_produit = std::string(c::nom_produit),
      .version = std::string(c::version),
      .version_semver = *version,
      .identifiant = std::string(c::identifiant),
      .description = std::string(c::description),
      .nom_empaquetage = std::string(c::nom_empaquetage),
      .politique_locale = politique_locale(c::origine_du_site),
      .reglages_services = nlohmann::json::object(),
  };
  contexte.reglages_services["deep-link"]["desktop"]["schemes"] = {std::string(c::schema_liens)};
  contexte.reglages_services["updater"]["endpoints"] = {adresse_des_mises_a_jour(c::origine_du_site)};
  contexte.reglages_services["updater"]["pubkey"] = std::string(c::cle_publique_mise_a_jour);
  return contexte;
}

}  // namespace orvane::config
