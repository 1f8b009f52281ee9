/*
 * Implements the installer's system operations on POSIX calls, mostly reporting failures as error
 * codes taken from errno. The operations that take a directory descriptor act on a name inside it
 * without following a link there, so a tree can be built or removed level by level from one opened
 * directory. A new file is created private, filled by positioned writes, then given its final
 * size, mode and time.
 */
#include "update/installation_effets.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "systeme/administrateur.hpp"
#include "systeme/arborescence.hpp"
#include "systeme/echange.hpp"

extern char** environ;

namespace orvane::maj {

namespace {

// To be called right after the failing call, before anything else can change errno.
std::error_code derniere_erreur() {
  return {errno, std::system_category()};
}

std::error_code si_echec(int resultat) {
  return resultat < 0 ? derniere_erreur() : std::error_code{};
}

TypeFichier type_de(mode_t mode) {
  if (S_ISDIR(mode)) return TypeFichier::repertoire;
  if (S_ISREG(mode)) return TypeFichier::fichier;
  if (S_ISLNK(mode)) return TypeFichier::lien;
  return TypeFichier::autre;
}

// A missing file is not an error: the result is success with a default Statut, which the caller
// has to check for.
std::error_code lire_statut(int resultat, const struct stat& s, Statut& statut) {
  statut = {};
  if (resultat < 0) return errno == ENOENT ? std::error_code{} : derniere_erreur();
  // The mask keeps the permission, setuid, setgid and sticky bits and drops the type: 0100755
  // becomes 0755.
  statut = {type_de(s.st_mode), static_cast<std::uint64_t>(s.st_dev), s.st_uid, s.st_mode & 07777u};
  return {};
}

// Opening fails if the last component is a symbolic link; O_NOFOLLOW does not cover the components
// before it.
constexpr int ouverture_dossier = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

// Closes the descriptor held so far, then leaves -1 in the source so that its destructor does not
// close the one just moved. The self-check keeps an object from closing its own descriptor.
Descripteur& Descripteur::operator=(Descripteur&& autre) noexcept {
  if (this != &autre) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(autre.fd_, -1);
  }
  return *this;
}

Descripteur::~Descripteur() {
  if (fd_ >= 0) close(fd_);
}

EffetsSysteme::EffetsSysteme(std::optional<systeme::Identite> essai_sous) : essai_sous_(essai_sous) {}

// Linux reports no per-user temporary directory: TMPDIR, else /tmp.
std::filesystem::path EffetsSysteme::repertoire_temporaire() {
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
}

// HOME wins over the password database, which is asked for the real user's entry.
std::optional<std::filesystem::path> EffetsSysteme::repertoire_personnel() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  passwd entree{};
  passwd* trouve = nullptr;
  std::string tampon(16384, '\0');
  if (getpwuid_r(getuid(), &entree, tampon.data(), tampon.size(), &trouve) != 0 || trouve == nullptr) {
    return std::nullopt;
  }
  return trouve->pw_dir;
}

std::error_code EffetsSysteme::statut(const std::filesystem::path& chemin, bool suivre_lien, Statut& statut) {
  struct stat s {};
  // s is passed by reference, so lire_statut reads it after the call has filled it.
  return lire_statut(suivre_lien ? ::stat(chemin.c_str(), &s) : ::lstat(chemin.c_str(), &s), s, statut);
}

std::error_code EffetsSysteme::chemin_reel(const std::filesystem::path& chemin, std::filesystem::path& reel) {
  // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter. It
  // fails if a component of the path does not exist.
  std::unique_ptr<char, decltype(&std::free)> resolu(realpath(chemin.c_str(), nullptr), &std::free);
  if (!resolu) return derniere_erreur();
  reel = resolu.get();
  return {};
}

std::error_code EffetsSysteme::creer_repertoire(const std::filesystem::path& chemin, unsigned mode) {
  // mkdir filters the mode through the umask; chmod, in changer_mode, applies it exactly.
  return si_echec(mkdir(chemin.c_str(), mode));
}

std::error_code EffetsSysteme::changer_mode(const std::filesystem::path& chemin, unsigned mode) {
  return si_echec(chmod(chemin.c_str(), mode));
}

std::error_code EffetsSysteme::renommer(const std::filesystem::path& de, const std::filesystem::path& vers) {
  // Replaces an existing destination file in one step, but fails between two file systems.
  return si_echec(rename(de.c_str(), vers.c_str()));
}

std::error_code EffetsSysteme::echanger(const std::filesystem::path& a, const std::filesystem::path& b) {
  return systeme::echanger(a, b);
}

// Errors are dropped, so a caller that depends on the removal must check for itself. A symbolic
// link is removed, not its target.
void EffetsSysteme::supprimer_tout(const std::filesystem::path& chemin) {
  std::error_code ignoree;
  std::filesystem::remove_all(chemin, ignoree);
}

void EffetsSysteme::toucher(const std::filesystem::path& chemin) {
  std::string argument = chemin.string();
  char programme[] = "touch";
  char* arguments[] = {programme, argument.data(), nullptr};
  pid_t pid = 0;
  // Best effort: neither a failed start nor touch's exit status is reported. The wait below keeps
  // the child from staying a zombie.
  if (posix_spawnp(&pid, "touch", nullptr, nullptr, arguments, environ) != 0) return;
  int etat = 0;
  while (waitpid(pid, &etat, 0) < 0 && errno == EINTR) {
  }
}

bool EffetsSysteme::ecriture_permise(const std::filesystem::path& dossier) {
  // Adding or renaming an entry takes both write and search permission on the directory. access
  // judges by the real user id, not the effective one.
  return access(dossier.c_str(), W_OK | X_OK) == 0;
}

std::error_code EffetsSysteme::synchroniser(const std::filesystem::path& chemin, bool tout) {
  return systeme::synchroniser(chemin, tout);
}

std::error_code EffetsSysteme::donner_a_root(const std::filesystem::path& chemin) {
  return systeme::donner_a_root(chemin);
}

std::error_code EffetsSysteme::demander_version(const std::filesystem::path& programme,
                                                std::chrono::milliseconds delai, std::string& sortie) {
  // A version line is short; anything longer is not an answer.
  constexpr std::size_t sortie_max = 4096;
  int code = 0;
  if (auto e = systeme::executer_borne(programme, {"--version"}, essai_sous_, delai, sortie_max, sortie, code)) {
    return e;
  }
  // A non-zero status counts as a failure even if something was printed, and sortie then still
  // holds that text.
  return code == 0 ? std::error_code{} : std::make_error_code(std::errc::state_not_recoverable);
}

bool EffetsSysteme::administrer(const std::filesystem::path& auxiliaire, std::span<const unsigned char> archive,
                                const std::vector<std::string>& arguments) {
  return systeme::executer_en_administrateur(auxiliaire, arguments, archive);
}

Descripteur EffetsSysteme::ouvrir_dossier(const std::filesystem::path& chemin, std::error_code& erreur) {
  Descripteur fd(open(chemin.c_str(), ouverture_dossier));
  erreur = fd.fd() < 0 ? derniere_erreur() : std::error_code{};
  return fd;
}

Descripteur EffetsSysteme::ouvrir_dossier_dans(int dossier, const std::string& nom, std::error_code& erreur) {
  Descripteur fd(openat(dossier, nom.c_str(), ouverture_dossier));
  erreur = fd.fd() < 0 ? derniere_erreur() : std::error_code{};
  return fd;
}

std::error_code EffetsSysteme::statut_dans(int dossier, const std::string& nom, Statut& statut) {
  struct stat s {};
  return lire_statut(fstatat(dossier, nom.c_str(), &s, AT_SYMLINK_NOFOLLOW), s, statut);
}

std::error_code EffetsSysteme::creer_dossier_dans(int dossier, const std::string& nom) {
  // The umask can narrow this mode further.
  return si_echec(mkdirat(dossier, nom.c_str(), 0755));
}

std::error_code EffetsSysteme::supprimer_dans(int dossier, const std::string& nom, bool est_dossier) {
  // The caller must know the type: without AT_REMOVEDIR a directory is refused, and with it the
  // directory has to be empty already.
  return si_echec(unlinkat(dossier, nom.c_str(), est_dossier ? AT_REMOVEDIR : 0));
}

Descripteur EffetsSysteme::creer_fichier_dans(int dossier, const std::string& nom, std::error_code& erreur) {
  // O_EXCL makes an existing name an error, even a dangling link, so nothing already there is
  // overwritten. Access stays with the owner until terminer_fichier sets the final mode.
  Descripteur fd(openat(dossier, nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  erreur = fd.fd() < 0 ? derniere_erreur() : std::error_code{};
  return fd;
}

// pwrite may take fewer bytes than asked. For 10000 bytes at position 4096, if 6000 are written,
// the next call sends the other 4000 at 10096. The file's own offset is not used, so ranges may be
// skipped, and they read as zeros.
std::error_code EffetsSysteme::ecrire(int fichier, std::span<const char> octets, std::int64_t position) {
  while (!octets.empty()) {
    const ssize_t ecrits = pwrite(fichier, octets.data(), octets.size(), position);
    if (ecrits < 0) {
      if (errno == EINTR) continue;
      return derniere_erreur();
    }
    octets = octets.subspan(static_cast<std::size_t>(ecrits));
    position += ecrits;
  }
  return {};
}

std::error_code EffetsSysteme::terminer_fichier(int fichier, std::int64_t taille, unsigned mode,
                                                Instant modification) {
  // ftruncate also extends the file, which gives it its full length when it ends in a skipped
  // range. The times are set last because changing the size updates the modification time.
  if (ftruncate(fichier, taille) < 0 || fchmod(fichier, mode) < 0) return derniere_erreur();
  const timespec temps[2] = {{static_cast<time_t>(modification.secondes), modification.nanosecondes},
                             {static_cast<time_t>(modification.secondes), modification.nanosecondes}};
  return si_echec(futimens(fichier, temps));
}

std::error_code EffetsSysteme::creer_lien_dans(int dossier, const std::string& nom,
                                               const std::string& cible) {
  // The target is stored as text, without being resolved or checked for existence; an existing nom
  // makes the call fail.
  return si_echec(symlinkat(cible.c_str(), dossier, nom.c_str()));
}

}  // namespace orvane::maj
