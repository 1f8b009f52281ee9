/*
 * Refuses update settings at the first problem found, the missing key before the endpoints; an
 * empty endpoint list passes, as the loop has nothing to refuse.
 */
#include "maj/reglages.hpp"

namespace orvane::maj {

Resultat<> verifier_reglages(const ReglagesMiseAJour& reglages) {
  if (reglages.cle_publique.empty()) return Erreur{GenreErreur::reglages, "pubkey manquant"};
  for (const auto& adresse : reglages.endpoints) {
    if (!reglages.transport.protocole_non_securise && adresse.scheme() != "https") {
      return Erreur{GenreErreur::adresse_non_securisee, "endpoint sans https: " + adresse.href()};
    }
  }
  return {};
}

}  // namespace orvane::maj
