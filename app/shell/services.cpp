#include "shell/services.hpp"

#include "config/contexte.hpp"

namespace orvane::shell {

namespace {

// A URL scheme (a letter, then letters, digits, "+", "-", "."), lower-cased as
// parsed addresses carry it.
std::optional<std::string> schema_valide(std::string texte) {
  auto lettre = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (texte.empty() || !lettre(texte[0])) return std::nullopt;
  for (char& c : texte) {
    if (!lettre(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return std::nullopt;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return texte;
}

// The schemes of the "deep-link" settings, checked once when the service is
// registered.
Resultat<std::vector<std::string>> schemas_des_reglages(const config::Contexte& contexte) {
  const auto& schemas = contexte.reglages_services.liens_profonds.schemas;
  if (schemas.empty()) return Erreur{"deep-link: aucun schéma dans les réglages"};
  std::vector<std::string> noms;
  for (const auto& schema : schemas) {
    auto nom = schema_valide(schema);
    if (!nom) return Erreur{"deep-link: schéma invalide: " + schema};
    noms.push_back(std::move(*nom));
  }
  return noms;
}

}  // namespace

struct ServicesDuShell {
  static Resultat<> liens_profonds(Application& application) {
    auto schemas = schemas_des_reglages(application.contexte());
    if (!schemas) return schemas.erreur();
    application.activer_liens(std::move(schemas.valeur()));
    return {};
  }
};

Service service_liens_profonds() {
  return {"deep-link", ServicesDuShell::liens_profonds};
}

}  // namespace orvane::shell
