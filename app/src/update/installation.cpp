/*
 * Installs an unpacked update in place of the current application and keeps the old one
 * recoverable until that has worked. installer creates two temporary directories on the
 * application's device, unpacks into one and reserves the other for the old application, then
 * calls remplacer. If that fails, apres_echec decides whether the old application must be rescued
 * before the cleanup. File operations go through Effets, and errors come back as results.
 */
#include "src/update/installation.hpp"

#include <random>
#include <string_view>

#include "src/update/archive.hpp"
#include "src/update/commande_administrateur.hpp"
#include "systeme/echange.hpp"

namespace orvane::maj {

namespace {

constexpr std::string_view prefixe_sauvegarde = "orvane-appli-actuelle-";
constexpr std::string_view prefixe_preparation = "orvane-appli-nouvelle-";

Erreur erreur_fichier(std::string_view action, const std::filesystem::path& chemin, std::error_code e) {
  return {GenreErreur::entree_sortie, std::string(action) + " " + chemin.string() + ": " + e.message()};
}

// Only these two errors lead to the administrator step; others are reported as they are.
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
    // Creating the directory is itself the test for a free name, which leaves no gap between
    // checking and taking it. Only a taken name causes another draw; a different error ends the
    // attempts at once.
    const std::error_code e = effets.creer_repertoire(chemin, 0700);
    if (!e) return chemin;
    if (e != std::errc::file_exists) return erreur_fichier("cannot create", chemin, e);
  }
  return Erreur{GenreErreur::entree_sortie, "no free temporary name in " + dossier.string()};
}

// A rename can only move the application within its own file system.
Resultat<std::filesystem::path> repertoire_de_travail(Effets& effets, const std::filesystem::path& paquet,
                                                      std::uint64_t appareil) {
  // The temporary directory is preferred and the application's parent is the fallback. A candidate
  // whose status cannot be read is passed over.
  for (const std::filesystem::path& candidat : {effets.repertoire_temporaire(), paquet.parent_path()}) {
    Statut s;
    if (!effets.statut(candidat, true, s) && s.type == TypeFichier::repertoire && s.appareil == appareil) {
      return candidat;
    }
  }
  return Erreur{GenreErreur::autre_appareil,
                "no temporary directory on the same device as " + paquet.string()};
}

// Puts the new application at `paquet`: atomic swap, else two renames with the
// old one put back, else the administrator step when the user was refused.
Resultat<> remplacer(Effets& effets, const std::filesystem::path& paquet,
                     const std::filesystem::path& preparation, const std::filesystem::path& sauvegarde) {
  // After a successful swap the old application is at `preparation`, where the caller's cleanup
  // removes it.
  std::error_code e = effets.echanger(preparation, paquet);
  if (!e) return {};
  // A refused swap skips the renames. Another failure, such as a file system without swapping,
  // tries them.
  if (!refus(e)) {
    e = effets.renommer(paquet, sauvegarde);
    if (!e) {
      // `e` keeps the error of this second rename, even after the old application is moved back,
      // because it decides below between reporting and asking for administrator rights.
      e = effets.renommer(preparation, paquet);
      if (!e) return {};
      (void)effets.renommer(sauvegarde, paquet);
    }
    if (!refus(e)) return erreur_fichier("cannot replace", paquet, e);
  }
  // The exchange program is taken from inside the installed application, so the command refers to
  // it at `paquet`.
  const std::string commande = commande_administrateur(
      echangeur_auxiliaire(paquet / systeme::programme_echange), preparation, paquet, sauvegarde);
  if (effets.administrer(commande)) return {};
  return Erreur{GenreErreur::permission_refusee, "Failed to move the new app into place"};
}

// Outcomes are not examined, so a failed deletion does not change the result of the installation.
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
  // A rescue is needed only when `paquet` is empty and the backup exists. If something is still in
  // place, or there is no backup to save, both directories go and the original error is returned.
  if (en_place || !sauvee) {
    supprimer(effets, {preparation, dossier_sauvegarde});
    return erreur;
  }
  const std::string message =
      "failed to install the update and to restore the previous application, "
      "which was left at ";
  // The application's own folder comes first, then the home directory if it is known.
  std::vector<std::filesystem::path> dossiers{paquet.parent_path()};
  if (auto maison = effets.repertoire_personnel()) dossiers.push_back(*maison);
  for (const auto& dossier : dossiers) {
    const std::filesystem::path cible = dossier / nom_version_precedente(paquet);
    // A name that is taken or cannot be checked is skipped, so an earlier rescued copy is not
    // overwritten.
    if (effets.statut(cible, false, s) || s.type != TypeFichier::absent) continue;
    if (!effets.renommer(sauvegarde, cible)) {
      supprimer(effets, {preparation, dossier_sauvegarde});
      return {GenreErreur::ancienne_application_deplacee, message + cible.string()};
    }
  }
  // No destination worked, so the backup directory stays: it holds the old application, and the
  // message gives its path.
  supprimer(effets, {preparation});
  return {GenreErreur::ancienne_application_deplacee, message + sauvegarde.string()};
}

}  // namespace

std::filesystem::path nom_version_precedente(const std::filesystem::path& paquet) {
  const std::filesystem::path nom = paquet.filename();
  // "Orvane.app" becomes "Orvane (previous version).app", keeping the extension last.
  return nom.stem().string() + " (previous version)" + nom.extension().string();
}

Resultat<> installer(const std::filesystem::path& paquet, std::span<const unsigned char> archive,
                     Effets& effets) {
  Statut statut;
  std::error_code e = effets.statut(paquet, false, statut);
  // Absence is reported as a type and not as an error, so it is turned into one here; the device
  // number used next needs an existing application.
  if (!e && statut.type == TypeFichier::absent)
    e = std::make_error_code(std::errc::no_such_file_or_directory);
  if (e) return erreur_fichier("cannot read", paquet, e);

  auto travail = repertoire_de_travail(effets, paquet, statut.appareil);
  if (!travail) return travail.erreur();
  auto dossier_sauvegarde = creer_temporaire(effets, travail.valeur(), prefixe_sauvegarde);
  if (!dossier_sauvegarde) return dossier_sauvegarde.erreur();
  auto creee = creer_temporaire(effets, travail.valeur(), prefixe_preparation);
  if (!creee) {
    // From here on, each early return must also remove the directories already created.
    supprimer(effets, {dossier_sauvegarde.valeur()});
    return creee.erreur();
  }
  const std::filesystem::path& preparation = creee.valeur();
  // This path is only named, not created: the old application is renamed to it and must find it
  // free.
  const std::filesystem::path sauvegarde = dossier_sauvegarde.valeur() / "current_app";

  auto deballee = deballer(archive, preparation, effets);
  if (deballee) {
    // The directory was created with mode 0700 and itself becomes the application, so other users
    // need access to it. It is opened only once the archive is completely unpacked.
    if (auto e = effets.changer_mode(preparation, 0755))
      deballee = erreur_fichier("cannot open up", preparation, e);
  }
  if (!deballee) {
    supprimer(effets, {preparation, dossier_sauvegarde.valeur()});
    return deballee;
  }

  auto remplacee = remplacer(effets, paquet, preparation, sauvegarde);
  if (!remplacee) {
    return apres_echec(effets, paquet, preparation, dossier_sauvegarde.valeur(), sauvegarde,
                       remplacee.erreur());
  }
  effets.toucher(paquet);
  // The old application is in `preparation` after a swap and in the backup directory after two
  // renames, so removing both covers either route.
  supprimer(effets, {preparation, dossier_sauvegarde.valeur()});
  return {};
}

Resultat<> installer(const std::filesystem::path& paquet, std::span<const unsigned char> archive,
                     shell::Application& app) {
  // Gives the effects a way to run work on the main thread. The lambda holds `app` by reference,
  // and `effets` lives only for this call.
  EffetsSysteme effets([&app](std::function<void()> travail) { app.sur_fil_principal(std::move(travail)); });
  return installer(paquet, archive, effets);
}

}  // namespace orvane::maj
