/*
 * Carries out the effects of an installation on the real system, mostly by handing each call
 * unchanged to its counterpart in systeme and returning the result as it comes. Deleting, touching
 * and asking for a version do a little more, since they drop or translate an outcome. The only
 * state is the identity given at construction, which decides under whom a new program is tried.
 * Calls inside a directory work on plain descriptor numbers, so whoever opened the directory or
 * file must keep it open until the last of them.
 */
#include "maj/installation_effets.hpp"

#include "systeme/administrateur.hpp"
#include "systeme/arborescence.hpp"
#include "systeme/echange.hpp"

namespace orvane::maj {

EffetsSysteme::EffetsSysteme(std::optional<systeme::Identite> essai_sous) : essai_sous_(essai_sous) {}

std::filesystem::path EffetsSysteme::repertoire_temporaire() {
  return systeme::repertoire_temporaire();
}

std::optional<std::filesystem::path> EffetsSysteme::repertoire_personnel() {
  return systeme::repertoire_personnel();
}

std::error_code EffetsSysteme::statut(const std::filesystem::path& chemin, bool suivre_lien, Statut& statut) {
  return systeme::statut(chemin, suivre_lien, statut);
}

std::error_code EffetsSysteme::chemin_reel(const std::filesystem::path& chemin, std::filesystem::path& reel) {
  return systeme::chemin_reel(chemin, reel);
}

std::error_code EffetsSysteme::creer_repertoire(const std::filesystem::path& chemin, unsigned mode) {
  return systeme::creer_repertoire(chemin, mode);
}

std::error_code EffetsSysteme::changer_mode(const std::filesystem::path& chemin, unsigned mode) {
  return systeme::changer_mode(chemin, mode);
}

std::error_code EffetsSysteme::renommer(const std::filesystem::path& de, const std::filesystem::path& vers) {
  return systeme::renommer(de, vers);
}

std::error_code EffetsSysteme::echanger(const std::filesystem::path& a, const std::filesystem::path& b) {
  return systeme::echanger(a, b);
}

// The error_code overload keeps a failed deletion from throwing, so a caller that needs the path
// gone must check for itself. A path that is already absent is no failure, and a symbolic link is
// removed without touching its target.
void EffetsSysteme::supprimer_tout(const std::filesystem::path& chemin) {
  std::error_code ignoree;
  std::filesystem::remove_all(chemin, ignoree);
}

void EffetsSysteme::toucher(const std::filesystem::path& chemin) {
  systeme::Lancement touch;
  touch.programme = "touch";
  touch.arguments = {chemin.string()};
  (void)systeme::executer(touch);
}

bool EffetsSysteme::ecriture_permise(const std::filesystem::path& dossier) {
  return systeme::ecriture_permise(dossier);
}

std::error_code EffetsSysteme::synchroniser(const std::filesystem::path& chemin, bool tout) {
  return systeme::synchroniser(chemin, tout);
}

std::error_code EffetsSysteme::donner_a_root(const std::filesystem::path& chemin) {
  return systeme::donner_a_root(chemin);
}

// Tells only that an identity was given, not what rights it has. demander_version passes on the
// same field, so this answer always matches how the program is run.
bool EffetsSysteme::essai_sans_privileges() {
  return essai_sous_.has_value();
}

std::error_code EffetsSysteme::demander_version(const std::filesystem::path& programme,
                                                std::chrono::milliseconds delai, std::string& sortie) {
  // A version line is short; anything longer is not an answer.
  constexpr std::size_t sortie_max = 4096;
  // Read only once executer_borne has reported no error, so this starting value never passes for a
  // real exit status.
  int code = 0;
  if (auto e =
          systeme::executer_borne(programme, {"--version"}, essai_sous_, delai, sortie_max, sortie, code)) {
    return e;
  }
  // A program that prints a line and then exits with 3 still fails here, although sortie may
  // already hold its text: check the error before reading sortie. What the text says is not judged
  // here.
  return code == 0 ? std::error_code{} : std::make_error_code(std::errc::state_not_recoverable);
}

bool EffetsSysteme::administrer(const std::filesystem::path& auxiliaire,
                                std::span<const unsigned char> archive,
                                const std::vector<std::string>& arguments) {
  // The archive comes last here but before the arguments in administrer. The bool carries no
  // reason for a failure.
  return systeme::executer_en_administrateur(auxiliaire, arguments, archive);
}

Descripteur EffetsSysteme::ouvrir_dossier(const std::filesystem::path& chemin, std::error_code& erreur) {
  return systeme::ouvrir_dossier(chemin, erreur);
}

Descripteur EffetsSysteme::ouvrir_dossier_dans(int dossier, const std::string& nom, std::error_code& erreur) {
  return systeme::ouvrir_dossier_dans(dossier, nom, erreur);
}

std::error_code EffetsSysteme::statut_dans(int dossier, const std::string& nom, Statut& statut) {
  return systeme::statut_dans(dossier, nom, statut);
}

std::error_code EffetsSysteme::creer_dossier_dans(int dossier, const std::string& nom) {
  return systeme::creer_dossier_dans(dossier, nom);
}

// The caller must already know the entry's type, as nothing here looks it up.
std::error_code EffetsSysteme::supprimer_dans(int dossier, const std::string& nom, bool est_dossier) {
  return systeme::supprimer_dans(dossier, nom, est_dossier);
}

Descripteur EffetsSysteme::creer_fichier_dans(int dossier, const std::string& nom, std::error_code& erreur) {
  return systeme::creer_fichier_dans(dossier, nom, erreur);
}

// The caller advances the position itself: after 4096 bytes at 0, the next block goes at 4096.
std::error_code EffetsSysteme::ecrire(int fichier, std::span<const char> octets, std::int64_t position) {
  return systeme::ecrire(fichier, octets, position);
}

// Belongs after the last ecrire, because a later write would change the modification time again.
std::error_code EffetsSysteme::terminer_fichier(int fichier, std::int64_t taille, unsigned mode,
                                                DateFichier modification) {
  return systeme::terminer_fichier(fichier, taille, mode, modification);
}

std::error_code EffetsSysteme::creer_lien_dans(int dossier, const std::string& nom,
                                               const std::string& cible) {
  return systeme::creer_lien_dans(dossier, nom, cible);
}

}  // namespace orvane::maj
