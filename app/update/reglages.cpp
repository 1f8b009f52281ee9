/*
 * Turns the updater's JSON settings into a ReglagesMiseAJour, or returns the first error met. The
 * flags are read first because the endpoint check depends on the insecure-transport one; the
 * public key and the endpoint list follow. The keys of the subtree go through one lookup, so both
 * spellings work for each of them. The context entry point only picks out the subtree and hands it
 * to the same checks.
 */
#include "update/reglages.hpp"

#include <nlohmann/json.hpp>

#include "config/contexte.hpp"

namespace orvane::maj {
namespace {

Erreur erreur(std::string message) {
  return {GenreErreur::reglages, std::move(message)};
}

// The value under the camelCase key or its hyphenated lower-case form.
const nlohmann::json* chercher(const nlohmann::json& arbre, std::string_view cle) {
  // The exact spelling wins when both are present. The pointer returned refers into arbre, which
  // must outlive its use.
  if (auto it = arbre.find(cle); it != arbre.end()) return &*it;
  std::string tiret;
  for (char c : cle) {
    // Each capital becomes a hyphen and its lower-case letter, so allowDowngrades is also found as
    // allow-downgrades.
    if (c >= 'A' && c <= 'Z') {
      tiret += '-';
      tiret += static_cast<char>(c - 'A' + 'a');
    } else {
      tiret += c;
    }
  }
  if (auto it = arbre.find(tiret); it != arbre.end()) return &*it;
  return nullptr;
}

Resultat<bool> drapeau(const nlohmann::json& arbre, std::string_view cle) {
  const nlohmann::json* valeur = chercher(arbre, cle);
  // An absent flag is false, but a present null or the text "true" is an error.
  if (valeur == nullptr) return false;
  if (!valeur->is_boolean()) return erreur(std::string(cle) + " doit être un booléen");
  return valeur->get<bool>();
}

}  // namespace

Resultat<ReglagesMiseAJour> lire_reglages(const nlohmann::json& updater) {
  if (!updater.is_object()) return erreur("réglages de mise à jour absents");
  ReglagesMiseAJour reglages;
  struct {
    std::string_view cle;
    // A reference to a field of reglages, so the loop fills the result through a constant table.
    bool& champ;
  } const drapeaux[] = {
      {"dangerousInsecureTransportProtocol", reglages.transport.protocole_non_securise},
      {"dangerousAcceptInvalidCerts", reglages.transport.certificats_invalides_acceptes},
      {"dangerousAcceptInvalidHostnames", reglages.transport.noms_d_hotes_invalides_acceptes},
      {"requireSignedVersion", reglages.version_signee_exigee},
      {"allowDowngrades", reglages.retours_en_arriere_permis},
  };
  for (const auto& [cle, champ] : drapeaux) {
    auto valeur = drapeau(updater, cle);
    if (!valeur) return valeur.erreur();
    champ = valeur.valeur();
  }

  const nlohmann::json* cle = chercher(updater, "pubkey");
  if (cle == nullptr || !cle->is_string()) return erreur("pubkey manquant");
  reglages.cle_publique = cle->get<std::string>();

  // A missing list is accepted and leaves endpoints empty.
  if (const nlohmann::json* endpoints = chercher(updater, "endpoints")) {
    if (!endpoints->is_array()) return erreur("endpoints doit être une liste");
    for (const auto& texte : *endpoints) {
      if (!texte.is_string()) return erreur("endpoint qui n'est pas un texte");
      auto adresse = url::Url::parse(texte.get_ref<const std::string&>());
      if (!adresse) return erreur("endpoint qui n'est pas une adresse: " + texte.get<std::string>());
      if (!reglages.transport.protocole_non_securise && adresse->scheme() != "https") {
        return Erreur{GenreErreur::adresse_non_securisee, "endpoint sans https: " + adresse->href()};
      }
      reglages.endpoints.push_back(std::move(*adresse));
    }
  }
  return reglages;
}

Resultat<ReglagesMiseAJour> reglages_du_contexte(const config::Contexte& contexte) {
  auto it = contexte.reglages_services.find("updater");
  // A missing entry becomes a null JSON value, which lire_reglages refuses because it is not an
  // object.
  return lire_reglages(it == contexte.reglages_services.end() ? nlohmann::json() : *it);
}

}  // namespace orvane::maj
