/*
 * Puts a check in front of every installation done as root: the announced version and the
 * archive's signature are verified again, and only then does the archive reach installer, with
 * root's rules.
 */
#include "maj/installation_racine.hpp"

#include "maj/signature.hpp"

namespace orvane::maj {

Resultat<> verifier_en_racine(std::span<const unsigned char> archive, std::string_view signature,
                              std::string_view version, const ReglagesMiseAJour& reglages,
                              const Version& installee) {
  const auto annoncee = Version::analyser(version);
  if (!annoncee) return Erreur{GenreErreur::version, "pas une version: " + std::string(version)};
  // An equal version is refused too: 1.2.0 over 1.2.0 compares as 0. When going back is permitted,
  // the comparison is skipped altogether.
  if (!reglages.retours_en_arriere_permis && comparer_pour_mise_a_jour(*annoncee, installee) <= 0) {
    return Erreur{GenreErreur::version,
                  "pas plus récente que " + installee.texte() + ": " + std::string(version)};
  }
  // Root trusts the announced version only when the signature names it.
  if (auto verifiee = verifier_signature(archive, signature, reglages.cle_publique, version, true);
      !verifiee) {
    return verifiee.erreur();
  }
  return {};
}

Resultat<> installer_en_racine(const std::filesystem::path& paquet, std::span<const unsigned char> archive,
                               std::string_view signature, std::string_view version,
                               const ReglagesMiseAJour& reglages, const Version& installee, Effets& effets,
                               const Regles& regles) {
  if (auto verifiee = verifier_en_racine(archive, signature, version, reglages, installee); !verifiee) {
    return verifiee;
  }
  // The caller's rules are copied and the flag is forced on the copy, so that rules passed without
  // it still apply as root's.
  Regles racine = regles;
  racine.racine = true;
  return installer(paquet, {archive, std::string(signature), std::string(version)}, effets, racine);
}

}  // namespace orvane::maj
