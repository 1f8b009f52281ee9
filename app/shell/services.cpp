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

// The schemes of the "deep-link" settings, read once when the service is
// registered.
Resultat<std::vector<std::string>> schemas_des_reglages(const config::Contexte& contexte) {
  const nlohmann::json& reglages = contexte.reglages_services;
  const nlohmann::json* schemas = nullptr;
  if (reglages.is_object() && reglages.contains("deep-link")) {
    const auto& lien = reglages["deep-link"];
    if (lien.is_object() && lien.contains("desktop") && lien["desktop"].is_object() &&
        lien["desktop"].contains("schemes")) {
      schemas = &lien["desktop"]["schemes"];
    }
  }
  if (schemas == nullptr || !schemas->is_array() || schemas->empty()) {
    return Erreur{"deep-link: aucun schéma dans les réglages (desktop.schemes)"};
  }
  std::vector<std::string> noms;
  for (const auto& schema : *schemas) {
    if (!schema.is_string()) return Erreur{"deep-link: schéma qui n'est pas un texte"};
    auto nom = schema_valide(schema.get<std::string>());
    if (!nom) return Erreur{"deep-link: schéma invalide: " + schema.get<std::string>()};
    noms.push_back(std::move(*nom));
  }
  return noms;
}

}  // namespace

struct ServicesDuShell {
  static Resultat<> dialogues(Application& application) {
    application.activer_dialogues();
    return {};
  }
  static Resultat<> liens_profonds(Application& application) {
    auto schemas = schemas_des_reglages(application.contexte());
    if (!schemas) return schemas.erreur();
    application.activer_liens(std::move(schemas.valeur()));
    return {};
  }
};

Service service_dialogues() {
  return {"dialog", ServicesDuShell::dialogues};
}

Service service_liens_profonds() {
  return {"deep-link", ServicesDuShell::liens_profonds};
}

}  // namespace orvane::shell
