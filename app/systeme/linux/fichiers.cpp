/*
 * Wraps POSIX calls so that their failures come back as std::error_code values. Directory work
 * goes through descriptors: ouvrir_dossier opens a folder, and the functions ending in _dans act
 * on names relative to it, so renaming a parent folder midway does not redirect them. A new file
 * starts private, is filled by ecrire, then gets its final size, mode and date from
 * terminer_fichier. lire_fichier and remplacer_fichier instead handle whole files by path.
 */
#include "systeme/fichiers.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace orvane::systeme {

namespace {

// Must run right after the failing call, before anything else can overwrite errno.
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

// Only ENOENT counts as absent and leaves the cleared status; other failures are returned as
// errors. The 07777 mask drops the type bits: 0100644 becomes 0644.
std::error_code lire_statut(int resultat, const struct stat& s, Statut& statut) {
  statut = {};
  if (resultat < 0) return errno == ENOENT ? std::error_code{} : derniere_erreur();
  statut = {type_de(s.st_mode), static_cast<std::uint64_t>(s.st_dev), s.st_uid, s.st_mode & 07777u};
  return {};
}

// A failed open gives a descriptor holding -1, which the destructor leaves alone.
Descripteur ouvert(int fd, std::error_code& erreur) {
  erreur = fd < 0 ? derniere_erreur() : std::error_code{};
  return Descripteur(fd);
}

constexpr int ouverture_dossier = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

Descripteur& Descripteur::operator=(Descripteur&& autre) noexcept {
  if (this != &autre) {
    // The descriptor held so far is closed first, or it would leak; `autre` is then left with -1
    // so that one owner closes the new one.
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(autre.fd_, -1);
  }
  return *this;
}

Descripteur::~Descripteur() {
  if (fd_ >= 0) close(fd_);
}

// Linux reports no per-user temporary directory: TMPDIR, else /tmp.
std::error_code creer_repertoire_prive(const std::string& modele, std::filesystem::path& cree) {
  // mkdtemp writes the chosen name over the X's, hence the modifiable copy.
  std::string nom = modele;
  if (mkdtemp(nom.data()) == nullptr) return derniere_erreur();
  cree = nom;
  return {};
}

std::filesystem::path repertoire_temporaire() {
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
}

std::optional<std::filesystem::path> repertoire_personnel() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  passwd entree{};
  passwd* trouve = nullptr;
  std::string tampon(16384, '\0');
  // A user without an entry gives 0 with `trouve` null. pw_dir can point into `tampon`, so it is
  // copied into the result before the buffer goes.
  if (getpwuid_r(getuid(), &entree, tampon.data(), tampon.size(), &trouve) != 0 || trouve == nullptr) {
    return std::nullopt;
  }
  return trouve->pw_dir;
}

std::error_code statut(const std::filesystem::path& chemin, bool suivre_lien, Statut& statut) {
  struct stat s {};
  return lire_statut(suivre_lien ? ::stat(chemin.c_str(), &s) : ::lstat(chemin.c_str(), &s), s, statut);
}

std::error_code chemin_reel(const std::filesystem::path& chemin, std::filesystem::path& reel) {
  // Given a null buffer, realpath allocates its result with malloc, so free releases it.
  std::unique_ptr<char, decltype(&std::free)> resolu(realpath(chemin.c_str(), nullptr), &std::free);
  if (!resolu) return derniere_erreur();
  reel = resolu.get();
  return {};
}

std::error_code creer_repertoire(const std::filesystem::path& chemin, unsigned mode) {
  return si_echec(mkdir(chemin.c_str(), mode));
}

std::error_code changer_mode(const std::filesystem::path& chemin, unsigned mode) {
  return si_echec(chmod(chemin.c_str(), mode));
}

std::error_code renommer(const std::filesystem::path& de, const std::filesystem::path& vers) {
  return si_echec(rename(de.c_str(), vers.c_str()));
}

bool ecriture_permise(const std::filesystem::path& dossier) {
  // Adding or removing entries needs search permission as well as write.
  return access(dossier.c_str(), W_OK | X_OK) == 0;
}

Descripteur ouvrir_dossier(const std::filesystem::path& chemin, std::error_code& erreur) {
  return ouvert(open(chemin.c_str(), ouverture_dossier), erreur);
}

Descripteur ouvrir_dossier_dans(int dossier, const std::string& nom, std::error_code& erreur) {
  return ouvert(openat(dossier, nom.c_str(), ouverture_dossier), erreur);
}

std::error_code statut_dans(int dossier, const std::string& nom, Statut& statut) {
  struct stat s {};
  return lire_statut(fstatat(dossier, nom.c_str(), &s, AT_SYMLINK_NOFOLLOW), s, statut);
}

std::error_code creer_dossier_dans(int dossier, const std::string& nom) {
  return si_echec(mkdirat(dossier, nom.c_str(), 0755));
}

std::error_code supprimer_dans(int dossier, const std::string& nom, bool est_dossier) {
  return si_echec(unlinkat(dossier, nom.c_str(), est_dossier ? AT_REMOVEDIR : 0));
}

Descripteur creer_fichier_dans(int dossier, const std::string& nom, std::error_code& erreur) {
  // O_EXCL refuses an existing name, even a link; 0600 keeps other users out until
  // terminer_fichier sets the final mode.
  return ouvert(openat(dossier, nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600),
                erreur);
}

std::error_code ecrire(int fichier, std::span<const char> octets, std::int64_t position) {
  while (!octets.empty()) {
    // pwrite may take only a part: of 10 bytes at position 100, 4 written leaves 6 to write at
    // 104.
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

std::error_code terminer_fichier(int fichier, std::int64_t taille, unsigned mode, DateFichier modification) {
  // The size is set before the dates because ftruncate can change the modification time.
  if (ftruncate(fichier, taille) < 0 || fchmod(fichier, mode) < 0) return derniere_erreur();
  const timespec temps[2] = {{static_cast<time_t>(modification.secondes), modification.nanosecondes},
                             {static_cast<time_t>(modification.secondes), modification.nanosecondes}};
  return si_echec(futimens(fichier, temps));
}

std::error_code creer_lien_dans(int dossier, const std::string& nom, const std::string& cible) {
  return si_echec(symlinkat(cible.c_str(), dossier, nom.c_str()));
}

std::error_code lire_fichier(const std::filesystem::path& chemin, std::size_t taille_max, std::string& contenu) {
  contenu.clear();
  std::error_code erreur;
  Descripteur fichier = ouvert(open(chemin.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC), erreur);
  if (erreur) return erreur;
  struct stat s {};
  if (fstat(fichier.fd(), &s) < 0) return derniere_erreur();
  if (!S_ISREG(s.st_mode)) return std::make_error_code(std::errc::invalid_argument);
  char tampon[4096];
  while (true) {
    const ssize_t lus = read(fichier.fd(), tampon, sizeof tampon);
    if (lus < 0) {
      if (errno == EINTR) continue;
      return derniere_erreur();
    }
    if (lus == 0) return {};
    // With a limit of 5000, a 6000-byte file read as 4096 then 1904 bytes fails on the second read
    // and leaves `contenu` empty.
    if (contenu.size() + static_cast<std::size_t>(lus) > taille_max) {
      contenu.clear();
      return std::make_error_code(std::errc::file_too_large);
    }
    contenu.append(tampon, static_cast<std::size_t>(lus));
  }
}

std::error_code remplacer_fichier(const std::filesystem::path& chemin, std::string_view contenu, unsigned mode) {
  const std::filesystem::path dossier = chemin.parent_path().empty() ? "." : chemin.parent_path();
  std::error_code erreur;
  const bool cree = std::filesystem::create_directories(dossier, erreur);
  if (erreur) return erreur;
  // Only a folder made here gets 0700; one that already existed keeps its mode.
  if (cree && chmod(dossier.c_str(), 0700) < 0) return derniere_erreur();
  // Staying in the same folder lets the rename replace the file in one step. mkostemp fills in the
  // X's in place, so unlink and rename below use the real name.
  std::string modele = (dossier / ("." + chemin.filename().string() + ".XXXXXX")).string();
  Descripteur temporaire = ouvert(mkostemp(modele.data(), O_CLOEXEC), erreur);
  if (erreur) return erreur;
  // The cause is computed before unlink runs, so unlink cannot overwrite its errno.
  auto abandonner = [&](std::error_code cause) {
    unlink(modele.c_str());
    return cause;
  };
  if (auto e = ecrire(temporaire.fd(), std::span<const char>(contenu.data(), contenu.size()), 0)) {
    return abandonner(e);
  }
  // Flushing before the rename keeps a crash from leaving the final name on unwritten data.
  if (fchmod(temporaire.fd(), mode) < 0 || fsync(temporaire.fd()) < 0) return abandonner(derniere_erreur());
  temporaire = Descripteur();
  if (rename(modele.c_str(), chemin.c_str()) < 0) return abandonner(derniere_erreur());
  // From here the new content is already in place; an error means only that the rename may not be
  // on the disk yet.
  Descripteur parent = ouvert(open(dossier.c_str(), ouverture_dossier), erreur);
  if (erreur) return erreur;
  return si_echec(fsync(parent.fd()));
}

}  // namespace orvane::systeme
