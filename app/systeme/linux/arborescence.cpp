#include "systeme/arborescence.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "systeme/fichiers.hpp"

namespace orvane::systeme {

namespace {

namespace fs = std::filesystem;

std::error_code derniere_erreur() {
  return {errno, std::system_category()};
}

// Opened without following a final link; O_NONBLOCK so that a FIFO does not
// wait for a writer.
constexpr int ouverture = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

// Gives the open file to root and takes away write permission from the group
// and others; below a directory, every entry through its directory's
// descriptor, so that no path is looked up again.
std::error_code donner(int fd) {
  struct stat s {};
  if (fstat(fd, &s) != 0 || fchown(fd, 0, 0) != 0 || fchmod(fd, s.st_mode & 0755) != 0)
    return derniere_erreur();
  if (!S_ISDIR(s.st_mode)) return {};
  std::vector<std::string> noms;
  {
    DIR* flux = fdopendir(fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (flux == nullptr) return derniere_erreur();
    while (const dirent* entree = readdir(flux)) {
      const std::string nom = entree->d_name;
      if (nom != "." && nom != "..") noms.push_back(nom);
    }
    closedir(flux);
  }
  for (const std::string& nom : noms) {
    struct stat e {};
    if (fstatat(fd, nom.c_str(), &e, AT_SYMLINK_NOFOLLOW) != 0) return derniere_erreur();
    if (S_ISLNK(e.st_mode)) {
      if (fchownat(fd, nom.c_str(), 0, 0, AT_SYMLINK_NOFOLLOW) != 0) return derniere_erreur();
      continue;
    }
    const Descripteur entree(openat(fd, nom.c_str(), ouverture | (S_ISDIR(e.st_mode) ? O_DIRECTORY : 0)));
    if (entree.fd() < 0) return derniere_erreur();
    if (auto erreur = donner(entree.fd())) return erreur;
  }
  return {};
}

}  // namespace

std::error_code synchroniser(const fs::path& chemin, bool tout) {
  const Descripteur fd(open(chemin.c_str(), ouverture));
  if (fd.fd() < 0) return derniere_erreur();
  // A whole tree: one flush of its file system costs less than one per file
  // and waits for every file and directory in it.
  return (tout ? syncfs(fd.fd()) : fsync(fd.fd())) != 0 ? derniere_erreur() : std::error_code{};
}

std::error_code donner_a_root(const fs::path& chemin) {
  const Descripteur fd(open(chemin.c_str(), ouverture | O_DIRECTORY));
  if (fd.fd() < 0) return derniere_erreur();
  return donner(fd.fd());
}

}  // namespace orvane::systeme
