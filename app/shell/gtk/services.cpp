/*
 * Builds two service records whose initialisers run later, with the application as argument. Each
 * one first checks that the application is the GTK one and returns an error otherwise. The
 * deep-link initialiser then takes its schemes from the JSON settings, checks and lower-cases
 * them, and hands them to the object that filters incoming addresses.
 */
#include "shell/services.hpp"

#include "config/contexte.hpp"
#include "shell/gtk/application_gtk.hpp"

namespace orvane::shell {

namespace {

// Null for an application of another backend; callers test it before use.
gtk::ApplicationGtk* sur_gtk(Application& application) {
  return dynamic_cast<gtk::ApplicationGtk*>(&application);
}

// A URL scheme (a letter, then letters, digits, "+", "-", "."), lower-cased as
// parsed addresses carry it.
std::optional<std::string> schema_valide(std::string texte) {
  // Plain ASCII ranges, so the locale has no say and bytes of accented letters are refused.
  auto lettre = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (texte.empty() || !lettre(texte[0])) return std::nullopt;
  for (char& c : texte) {
    if (!lettre(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return std::nullopt;
    // "Web+App" becomes "web+app", while "1a" has already been refused for its first character.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return texte;
}

}  // namespace

Service service_dialogues() {
  return {"dialog", [](Application& application) -> Resultat<> {
            auto* gtk = sur_gtk(application);
            if (gtk == nullptr) return Erreur{"dialog: application d'une autre plateforme"};
            gtk->activer_dialogues();
            return {};
          }};
}

Service service_liens_profonds() {
  return {"deep-link", [](Application& application) -> Resultat<> {
            auto* gtk = sur_gtk(application);
            if (gtk == nullptr) return Erreur{"deep-link: application d'une autre plateforme"};
            const nlohmann::json& reglages = application.contexte().reglages_services;
            const nlohmann::json* schemas = nullptr;
            // Each level is tested before it is indexed, because operator[] on a const JSON object
            // requires the key to exist.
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
            // Names are gathered here first, so one bad entry returns an error before any scheme
            // is activated.
            std::vector<std::string> noms;
            for (const auto& schema : *schemas) {
              if (!schema.is_string()) return Erreur{"deep-link: schéma qui n'est pas un texte"};
              auto nom = schema_valide(schema.get<std::string>());
              if (!nom) return Erreur{"deep-link: schéma invalide: " + schema.get<std::string>()};
              noms.push_back(std::move(*nom));
            }
            gtk->liens().activer(std::move(noms));
            return {};
          }};
}

}  // namespace orvane::shell
