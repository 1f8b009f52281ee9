#include "maj/installation.hpp"

#include <random>
#include <string_view>

#include "constantes/constantes.hpp"
#include "maj/archive.hpp"

namespace orvane::maj {

namespace {

constexpr std::string_view prefixe_sauvegarde = "orvane-appli-actuelle-";
constexpr std::string_view prefixe_preparation = "orvane-appli-nouvelle-";

Erreur erreur_fichier(std::string_view action, const std::filesystem::path& chemin, std::error_code e) {
  return {GenreErreur::entree_sortie, std::string(action) + " " + chemin.string() + ": " + e.message()};
}

bool refus(std::error_code e) {
  return e == std::errc::permission_denied || e == std::errc::operation_not_permitted;
}

std::string suffixe_aleatoire() {
  static constexpr std::string_view signes = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device hasard;
  std::uniform_int_distribution<std::size_t> tirage(0, signes.size() - 1);
  std::string suffixe;
  for (int i = 0; i < 6; ++i) suffixe += signes[tirage(hasard)];
  return suffixe;
}

// A new directory named by the prefix and 6 random letters and digits, drawn
// again while the name is taken. Private to the user until it is published.
Resultat<std::filesystem::path> creer_temporaire(Effets& effets, const std::filesystem::path& dossier,
                                                 std::string_view prefixe) {
  for (int essai = 0; essai < 1000; ++essai) {
    std::filesystem::path chemin = dossier / (std::string(prefixe) + suffixe_aleatoire());
    const std::error_code e = effets.creer_repertoire(chemin, 0700);
    if (!e) return chemin;
    if (e != std::errc::file_exists) return erreur_fichier("impossible de créer", chemin, e);
  }
  return Erreur{GenreErreur::entree_sortie, "aucun nom temporaire libre dans " + dossier.string()};
}

// A rename can only move the application within its own file system. Root
// works beside the bundle only, where nobody else may write.
Resultat<std::filesystem::path> repertoire_de_travail(Effets& effets, const std::filesystem::path& paquet,
                                                      std::uint64_t appareil, const Regles& regles) {
  std::vector<std::filesystem::path> candidats{paquet.parent_path()};
  if (!regles.racine) candidats.insert(candidats.begin(), effets.repertoire_temporaire());
  for (const std::filesystem::path& candidat : candidats) {
    Statut s;
    if (!effets.statut(candidat, true, s) && s.type == TypeFichier::repertoire && s.appareil == appareil) {
      return candidat;
    }
  }
  return Erreur{GenreErreur::autre_appareil,
                "aucun dossier temporaire sur le même appareil que " + paquet.string()};
}

// Root works beside the bundle by name: the bundle, the folder above it and
// every folder up to "/" must belong to root and be writable by root alone,
// or anyone who may write there could swap root's staging folder for their
// own between two steps. A root-owned folder with the sticky bit (as /tmp)
// passes: no one else may rename or remove root's entries in it.
Resultat<> chemin_de_confiance(Effets& effets, const std::filesystem::path& paquet) {
  for (std::filesystem::path chemin = paquet;; chemin = chemin.parent_path()) {
    Statut s;
    const bool lu = !effets.statut(chemin, false, s);
    const bool collant = chemin != paquet && (s.mode & 01000) != 0;
    if (!lu || s.type != TypeFichier::repertoire || s.proprietaire != 0 ||
        ((s.mode & 022) != 0 && !collant)) {
      return Erreur{GenreErreur::permission_refusee, "mise à jour refusée: " + chemin.string() +
                                                         " n'est pas un dossier que seul root peut modifier"};
    }
    if (!chemin.has_relative_path()) return {};
  }
}

// The helper installs the whole update again as root, from the archive's
// bytes: nothing this user wrote is handed to it.
Resultat<> par_l_administrateur(Effets& effets, const std::filesystem::path& paquet,
                                const ArchiveVerifiee& archive) {
  const Erreur refusee{GenreErreur::permission_refusee, "Failed to move the new app into place"};
  if (!auxiliaire_de_confiance(effets, paquet)) return refusee;
  if (!effets.administrer(paquet / programme_racine, archive.octets, {archive.signature, archive.version})) {
    return refusee;
  }
  return {};
}

// Puts the new application at `paquet`: atomic swap, else two renames with the
// old one put back. A permission refusal comes back as is.
std::error_code remplacer(Effets& effets, const std::filesystem::path& paquet,
                          const std::filesystem::path& preparation, const std::filesystem::path& sauvegarde) {
  std::error_code e = effets.echanger(preparation, paquet);
  if (!e || refus(e)) return e;
  e = effets.renommer(paquet, sauvegarde);
  if (e) return e;
  e = effets.renommer(preparation, paquet);
  if (e) (void)effets.renommer(sauvegarde, paquet);
  return e;
}

// The renames themselves reach the disk.
std::error_code synchroniser_apres(Effets& effets, const std::filesystem::path& preparation,
                                   const std::filesystem::path& paquet) {
  if (auto e = effets.synchroniser(preparation.parent_path(), false)) return e;
  if (preparation.parent_path() == paquet.parent_path()) return {};
  return effets.synchroniser(paquet.parent_path(), false);
}

// Everything the swap publishes is on the disk first: the new tree and the
// directories both names live in.
std::error_code synchroniser_avant(Effets& effets, const std::filesystem::path& preparation,
                                   const std::filesystem::path& paquet) {
  if (auto e = effets.synchroniser(preparation, true)) return e;
  return synchroniser_apres(effets, preparation, paquet);
}

void supprimer(Effets& effets, std::initializer_list<std::filesystem::path> chemins) {
  for (const auto& chemin : chemins) effets.supprimer_tout(chemin);
}

// After a failed replacement: if nothing is left at `paquet`, the old
// application is moved out of the temporary directory so that it survives.
Erreur apres_echec(Effets& effets, const std::filesystem::path& paquet,
                   const std::filesystem::path& preparation, const std::filesystem::path& dossier_sauvegarde,
                   const std::filesystem::path& sauvegarde, Erreur erreur) {
  Statut s;
  const bool en_place = !effets.statut(paquet, false, s) && s.type != TypeFichier::absent;
  const bool sauvee = !effets.statut(sauvegarde, false, s) && s.type != TypeFichier::absent;
  if (en_place || !sauvee) {
    supprimer(effets, {preparation, dossier_sauvegarde});
    return erreur;
  }
  const std::string message =
      "ni la mise à jour ni l'ancienne application n'ont pu être mises en place; "
      "l'ancienne est restée à ";
  std::vector<std::filesystem::path> dossiers{paquet.parent_path()};
  if (auto maison = effets.repertoire_personnel()) dossiers.push_back(*maison);
  for (const auto& dossier : dossiers) {
    const std::filesystem::path cible = dossier / nom_version_precedente(paquet);
    if (effets.statut(cible, false, s) || s.type != TypeFichier::absent) continue;
    if (!effets.renommer(sauvegarde, cible)) {
      supprimer(effets, {preparation, dossier_sauvegarde});
      return {GenreErreur::ancienne_application_deplacee, message + cible.string()};
    }
  }
  supprimer(effets, {preparation});
  return {GenreErreur::ancienne_application_deplacee, message + sauvegarde.string()};
}

}  // namespace

Erreur refus_essai_en_root() {
  return {GenreErreur::essai,
          "mise à jour refusée: aucun compte sans privilèges (ni nobody ni l'utilisateur) pour essayer le "
          "nouveau " +
              std::string(programme_principal) + ", qui ne sera jamais essayé en root"};
}

Resultat<> essayer(Effets& effets, const std::filesystem::path& dossier, std::chrono::milliseconds delai) {
  const std::filesystem::path programme = dossier / programme_principal;
  std::string sortie;
  if (auto e = effets.demander_version(programme, delai, sortie)) {
    return Erreur{GenreErreur::essai, "le nouveau " + std::string(programme_principal) +
                                          " ne répond pas à --version: " + e.message()};
  }
  if (!reponse_de_version(sortie)) {
    return Erreur{GenreErreur::essai,
                  "le nouveau " + std::string(programme_principal) + " n'est pas ce programme"};
  }
  return {};
}

std::filesystem::path nom_version_precedente(const std::filesystem::path& paquet) {
  const std::filesystem::path nom = paquet.filename();
  return nom.stem().string() + " (previous version)" + nom.extension().string();
}

bool auxiliaire_de_confiance(Effets& effets, const std::filesystem::path& paquet) {
  auto a_root = [&](const std::filesystem::path& chemin, TypeFichier type) {
    Statut s;
    return !effets.statut(chemin, false, s) && s.type == type && s.proprietaire == 0 && (s.mode & 022) == 0;
  };
  return a_root(paquet, TypeFichier::repertoire) && a_root(paquet / programme_racine, TypeFichier::fichier);
}

bool reponse_de_version(std::string_view sortie) {
  const std::string nom = std::string(constantes::nom_produit) + " ";
  return sortie.starts_with(nom) && sortie.size() > nom.size() && sortie.find('\0') == std::string_view::npos;
}

Resultat<> installer(const std::filesystem::path& paquet, const ArchiveVerifiee& archive, Effets& effets,
                     const Regles& regles) {
  Statut statut;
  std::error_code e = effets.statut(paquet, false, statut);
  if (!e && statut.type == TypeFichier::absent)
    e = std::make_error_code(std::errc::no_such_file_or_directory);
  if (e) return erreur_fichier("impossible de lire", paquet, e);
  // The user unpacks nothing where only root may write, nor any package.
  if (!regles.racine && (regles.paquet_debian || !effets.ecriture_permise(paquet.parent_path()))) {
    return par_l_administrateur(effets, paquet, archive);
  }

  if (regles.racine) {
    if (auto sur = chemin_de_confiance(effets, paquet); !sur) return sur;
    if (!effets.essai_sans_privileges()) return refus_essai_en_root();
  }
  auto travail = repertoire_de_travail(effets, paquet, statut.appareil, regles);
  if (!travail) return travail.erreur();
  auto dossier_sauvegarde = creer_temporaire(effets, travail.valeur(), prefixe_sauvegarde);
  if (!dossier_sauvegarde) return dossier_sauvegarde.erreur();
  auto creee = creer_temporaire(effets, travail.valeur(), prefixe_preparation);
  if (!creee) {
    supprimer(effets, {dossier_sauvegarde.valeur()});
    return creee.erreur();
  }
  const std::filesystem::path& preparation = creee.valeur();
  const std::filesystem::path sauvegarde = dossier_sauvegarde.valeur() / "current_app";

  auto prete = deballer(archive.octets, preparation, effets);
  if (prete && regles.racine) {
    if (auto e = effets.donner_a_root(preparation))
      prete = erreur_fichier("impossible de donner à root", preparation, e);
  }
  if (prete) {
    if (auto e = effets.changer_mode(preparation, 0755))
      prete = erreur_fichier("impossible d'ouvrir les droits de", preparation, e);
  }
  if (prete) prete = essayer(effets, preparation, regles.delai_essai);
  if (prete) {
    if (auto e = synchroniser_avant(effets, preparation, paquet))
      prete = erreur_fichier("impossible d'écrire sur le disque", preparation, e);
  }
  if (!prete) {
    supprimer(effets, {preparation, dossier_sauvegarde.valeur()});
    return prete;
  }

  Resultat<> remplacee;
  if (auto e = remplacer(effets, paquet, preparation, sauvegarde); !e) {
    // The new application is in place whatever this flush gives: nothing
    // could make the swap more durable than trying.
    (void)synchroniser_apres(effets, preparation, paquet);
  } else if (refus(e) && !regles.racine) {
    remplacee = par_l_administrateur(effets, paquet, archive);
  } else {
    remplacee = erreur_fichier("impossible de remplacer", paquet, e);
  }
  if (!remplacee) {
    return apres_echec(effets, paquet, preparation, dossier_sauvegarde.valeur(), sauvegarde,
                       remplacee.erreur());
  }
  effets.toucher(paquet);
  supprimer(effets, {preparation, dossier_sauvegarde.valeur()});
  return {};
}

Resultat<> installer(const MiseAJour& mise_a_jour, const Actualiseur& actualiseur,
                     std::span<const unsigned char> archive) {
  EffetsSysteme effets;
  return installer(actualiseur.paquet, {archive, mise_a_jour.signature, mise_a_jour.version}, effets,
                   {.paquet_debian = mise_a_jour.plateforme.ends_with("-deb")});
}

}  // namespace orvane::maj
