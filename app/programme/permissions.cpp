/*
 * Converts the notification decisions to and from JSON and loads or saves them as a file. Reading
 * is all or nothing: one unexpected key or value discards the whole text, and the caller starts
 * with no decisions.
 */
#include "programme/permissions.hpp"

#include <nlohmann/json.hpp>

#include "systeme/fichiers.hpp"
#include "url/url.hpp"

namespace orvane::programme {

namespace {

// A handful of origins; anything larger is not this file.
constexpr std::size_t taille_max = 64 * 1024;

// Reader and writer share these words; changing one makes files already saved unreadable.
constexpr std::string_view accordee = "granted";
constexpr std::string_view refusee = "denied";

// Keys are origins exactly as they serialise, so one origin has one entry.
bool origine_serialisee(const std::string& texte) {
  auto adresse = url::Url::parse(texte);
  if (!adresse) return false;
  const url::Origin origine = adresse->origin();
  return !origine.is_opaque() && origine.serialize() == texte;
}

}  // namespace

std::optional<Decisions> analyser_decisions(std::string_view texte) {
  // With exceptions turned off, malformed text yields a discarded value, which then fails the
  // is_object test.
  const nlohmann::json racine = nlohmann::json::parse(texte, nullptr, false);
  if (!racine.is_object() || !racine.contains("notifications")) return std::nullopt;
  // On a constant object this lookup requires the key to exist, hence the contains test above.
  const nlohmann::json& notifications = racine["notifications"];
  if (!notifications.is_object()) return std::nullopt;
  Decisions decisions;
  for (const auto& [origine, valeur] : notifications.items()) {
    if (!origine_serialisee(origine) || !valeur.is_string()) return std::nullopt;
    const std::string& texte_decision = valeur.get_ref<const std::string&>();
    if (texte_decision == accordee) {
      decisions[origine] = Decision::autorisee;
    } else if (texte_decision == refusee) {
      decisions[origine] = Decision::refusee;
    } else {
      return std::nullopt;
    }
  }
  return decisions;
}

std::string serialiser_decisions(const Decisions& decisions) {
  nlohmann::json notifications = nlohmann::json::object();
  for (const auto& [origine, decision] : decisions) {
    notifications[origine] = decision == Decision::autorisee ? accordee : refusee;
  }
  return nlohmann::json{{"notifications", notifications}}.dump(2) + "\n";
}

Decisions lire_decisions(const std::filesystem::path& fichier) {
  std::string texte;
  if (systeme::lire_fichier(fichier, taille_max, texte)) return {};
  return analyser_decisions(texte).value_or(Decisions{});
}

std::error_code enregistrer_decisions(const std::filesystem::path& fichier, const Decisions& decisions) {
  return systeme::remplacer_fichier(fichier, serialiser_decisions(decisions), 0600);
}

}  // namespace orvane::programme
