/*
 * Builds the application context from the build-time constants. The site origin is parsed on first
 * use and kept for the life of the process, and the update settings derive their manifest address
 * from it. A broken origin aborts the process, while a broken version throws and leaves the caller
 * to decide.
 */
#include "config/contexte.hpp"

#include <stdexcept>

#include "commun/fatal.hpp"
#include "constantes/constantes.hpp"

namespace orvane::config {

const url::Url& origine_du_site() {
  // A local static is initialised once, even when several threads make the first call together.
  static const url::Url origine = [] {
    auto adresse = url::Url::parse(constantes::origine_du_site);
    if (!adresse) fatal("adresse du site: invalid URL");
    return std::move(*adresse);
  }();
  return origine;
}

maj::ReglagesMiseAJour reglages_mise_a_jour() {
  // The manifest is a fixed file of the site.
  url::Url manifeste = origine_du_site();
  // Changes a copy; the shared origin keeps its own path.
  manifeste.set_pathname("/telechargements/mises-a-jour.json");
  maj::ReglagesMiseAJour reglages;
  reglages.endpoints = {std::move(manifeste)};
  reglages.cle_publique = std::string(constantes::cle_publique_mise_a_jour);
  return reglages;
}

Contexte construire_contexte() {
  namespace c = constantes;
  auto version = Version::analyser(c::version);
  if (!version) throw std::runtime_error("version du programme invalide: " + std::string(c::version));
  return Contexte{
      .nom_produit = std::string(c::nom_produit),
      .version = std::string(c::version),
      .version_semver = *version,
      .identifiant = std::string(c::identifiant),
      .description = std::string(c::description),
      .nom_empaquetage = std::string(c::nom_empaquetage),
      .reglages_services = {.liens_profonds = {.schemas = {std::string(c::schema_liens)}},
                            .mise_a_jour = reglages_mise_a_jour()},
  };
}

}  // namespace orvane::config
