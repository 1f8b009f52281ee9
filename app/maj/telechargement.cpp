#include "maj/telechargement.hpp"

#include <algorithm>

#include "maj/client.hpp"
#include "maj/signature.hpp"

namespace orvane::maj {

Resultat<std::vector<unsigned char>> telecharger(const MiseAJour& m, const Actualiseur& a,
                                                 const RappelMorceau& morceau, const RappelFin& fin) {
  std::vector<unsigned char> archive;
  VerificationEnContinu verification(m.signature, a.reglages.cle_publique, m.version,
                                     a.reglages.version_signee_exigee);
  Requete requete{m.adresse.href(), a.agent, avec_accept(a.entetes, "application/octet-stream"), a.reglages.transport,
                  a.reglages.taille_archive_max,
                  a.reglages.transport.duree_max_archive.value_or(duree_pour_archive(a.reglages.taille_archive_max))};
  Reponse reponse = obtenir(requete, [&](std::span<const unsigned char> recu, const Reponse& r) {
    // The client keeps the body within the bound; the buffer's own growth
    // stays within it too, and takes the announced length at once.
    std::size_t besoin = archive.size() + recu.size();
    if (besoin > archive.capacity()) {
      std::uint64_t voulu = std::max<std::uint64_t>({besoin, archive.capacity() * 2, r.longueur.value_or(0)});
      archive.reserve(static_cast<std::size_t>(std::min(voulu, a.reglages.taille_archive_max)));
    }
    archive.insert(archive.end(), recu.begin(), recu.end());
    verification.ajouter(recu);
    if (morceau) morceau(recu.size(), r.longueur);
    return true;
  });
  // A final status outside 2xx arrives without a transfer error: its body is
  // not read.
  if (reponse.erreur) return *reponse.erreur;
  if (reponse.statut < 200 || reponse.statut > 299) {
    std::string texte = "Download request failed with status: " + std::to_string(reponse.statut);
    if (auto phrase = phrase_de_statut(reponse.statut); !phrase.empty()) texte += " " + std::string(phrase);
    return Erreur{GenreErreur::statut_http, std::move(texte)};
  }
  if (fin) fin();
  auto verifiee = verification.terminer(archive);
  if (!verifiee) return verifiee.erreur();
  return archive;
}

}  // namespace orvane::maj
