#include "systeme/arborescence.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace orvane::systeme {

namespace {

namespace fs = std::filesystem;

std::error_code derniere_erreur() {
  return {errno, std::system_category()};
}

// The path and, with `tout`, everything below it, directories after their
// contents. Links are listed but never entered.
std::error_code parcourir(const fs::path& chemin, bool tout, std::vector<fs::path>& fichiers,
                          std::vector<fs::path>& dossiers) {
  std::error_code e;
  const fs::file_status statut = fs::symlink_status(chemin, e);
  if (e) return e;
  if (!fs::is_directory(statut)) {
    if (!fs::is_symlink(statut)) fichiers.push_back(chemin);
    return {};
  }
  if (tout) {
    for (fs::recursive_directory_iterator it(chemin, e), fin; !e && it != fin; it.increment(e)) {
      const fs::file_status s = it->symlink_status(e);
      if (e) return e;
      if (fs::is_directory(s)) {
        dossiers.push_back(it->path());
      } else if (!fs::is_symlink(s)) {
        fichiers.push_back(it->path());
      }
    }
    if (e) return e;
  }
  dossiers.push_back(chemin);
  return {};
}

std::error_code vider(const fs::path& chemin, bool dossier, bool commencer_seulement) {
  const int fd = open(chemin.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (dossier ? O_DIRECTORY : 0));
  if (fd < 0) return derniere_erreur();
  int r = 0;
  if (commencer_seulement) {
    r = sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  } else {
    r = fsync(fd);
  }
  const std::error_code e = r < 0 ? derniere_erreur() : std::error_code{};
  close(fd);
  return e;
}

}  // namespace

std::error_code synchroniser(const fs::path& chemin, bool tout) {
  std::vector<fs::path> fichiers, dossiers;
  if (auto e = parcourir(chemin, tout, fichiers, dossiers)) return e;
  // Every file's write-back is started first, so that the disk works on all
  // of them while each fsync waits for its own.
  if (fichiers.size() > 1) {
    for (const fs::path& f : fichiers) (void)vider(f, false, true);
  }
  for (const fs::path& f : fichiers) {
    if (auto e = vider(f, false, false)) return e;
  }
  for (const fs::path& d : dossiers) {
    if (auto e = vider(d, true, false)) return e;
  }
  return {};
}

std::error_code donner_a_root(const fs::path& chemin) {
  std::vector<fs::path> tous;
  std::error_code e;
  tous.push_back(chemin);
  for (fs::recursive_directory_iterator it(chemin, e), fin; !e && it != fin; it.increment(e)) {
    tous.push_back(it->path());
  }
  if (e) return e;
  for (const fs::path& p : tous) {
    struct stat s {};
    if (lstat(p.c_str(), &s) != 0 || lchown(p.c_str(), 0, 0) != 0) return derniere_erreur();
    if (!S_ISLNK(s.st_mode) && chmod(p.c_str(), s.st_mode & 0755) != 0) return derniere_erreur();
  }
  return {};
}

}  // namespace orvane::systeme
