/*
 * Unpacks a gzip tar held in memory into an existing directory. deballer opens the destination and
 * the archive, then passes each header to Deballage::entree, which drops the first path component,
 * asks Arborescence for an open descriptor of the parent directory and creates the entry by name
 * inside it. Deballage also pulls a file's data from the same libarchive reader, so an entry must
 * be finished before the next header is read. The first error ends the run, and entries already
 * written stay on disk.
 */
#include "maj/archive.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace orvane::maj {

namespace {

Erreur inutilisable(std::string_view chemin, std::string_view pourquoi) {
  return {GenreErreur::archive,
          "entrée d'archive inutilisable \"" + std::string(chemin) + "\": " + std::string(pourquoi)};
}

Erreur erreur_de_lecture(archive* lecteur) {
  const char* texte = archive_error_string(lecteur);
  return {GenreErreur::archive, texte != nullptr ? texte : "archive illisible"};
}

Erreur erreur_fichier(const std::filesystem::path& chemin, std::error_code e) {
  return {GenreErreur::entree_sortie, chemin.string() + ": " + e.message()};
}

// A bare prefix match is not enough: with the root "/opt/app", "/opt/app2" matches its 8
// characters, but the next one is '2' and not '/', so it is outside. The root "/" already ends in
// the separator and has its own case.
bool sous(const std::filesystem::path& chemin, const std::filesystem::path& racine) {
  const std::string& c = chemin.native();
  const std::string& r = racine.native();
  return c.compare(0, r.size(), r) == 0 && (c.size() == r.size() || c[r.size()] == '/' || r == "/");
}

// The directories below the destination that entries are written into. The
// chain of directories opened for the previous entry is kept, since an archive
// lists a directory's entries together.
class Arborescence {
 public:
  Arborescence(Effets& effets, Descripteur racine, std::filesystem::path racine_reelle)
      : effets_(effets), racine_(std::move(racine)), racine_reelle_(std::move(racine_reelle)) {}

  // Opens the directory at these components, creating what is missing. A
  // symbolic link on the way is followed only while it stays inside.
  Resultat<int> dossier(std::span<const std::string> composants, std::string_view entree) {
    // Counts the leading components shared with the previous entry. After "a/b/c", a request for
    // "a/d" keeps the link for "a", drops "b" and "c" and opens only "d".
    std::size_t communs = 0;
    while (communs < chaine_.size() && communs < composants.size() &&
           chaine_[communs].nom == composants[communs]) {
      ++communs;
    }
    chaine_.erase(chaine_.begin() + static_cast<std::ptrdiff_t>(communs), chaine_.end());
    for (std::size_t i = communs; i < composants.size(); ++i) {
      const std::string& nom = composants[i];
      const int parent = chaine_.empty() ? racine_.fd() : chaine_.back().fd.fd();
      const std::filesystem::path& parent_reel = chaine_.empty() ? racine_reelle_ : chaine_.back().reel;
      std::filesystem::path reel = parent_reel / nom;
      std::error_code e;
      Descripteur fd = effets_.ouvrir_dossier_dans(parent, nom, e);
      if (e == std::errc::no_such_file_or_directory) {
        e = effets_.creer_dossier_dans(parent, nom);
        if (!e) fd = effets_.ouvrir_dossier_dans(parent, nom, e);
      } else if (e == std::errc::too_many_symbolic_link_levels || e == std::errc::not_a_directory) {
        Statut s;
        if (!effets_.statut_dans(parent, nom, s) && s.type == TypeFichier::lien) {
          e = effets_.chemin_reel(parent_reel / nom, reel);
          if (!e && !sous(reel, racine_reelle_)) return inutilisable(entree, "mène hors de l'application");
          if (!e) fd = effets_.ouvrir_dossier(reel, e);
        }
      }
      if (e) return erreur_fichier(reel, e);
      chaine_.push_back({nom, std::move(fd), std::move(reel)});
    }
    return chaine_.empty() ? racine_.fd() : chaine_.back().fd.fd();
  }

  // A directory was removed: the chain may name it.
  void oublier() { chaine_.clear(); }

 private:
  struct Maillon {
    std::string nom;
    Descripteur fd;
    std::filesystem::path reel;
  };
  Effets& effets_;
  Descripteur racine_;
  std::filesystem::path racine_reelle_;
  std::vector<Maillon> chaine_;
};

class Deballage {
 public:
  Deballage(archive* lecteur, Effets& effets, Arborescence& arborescence,
            const std::filesystem::path& destination)
      : lecteur_(lecteur), effets_(effets), arbo_(arborescence), destination_(destination) {}

  // The hard link, path and type checks come before the parent is opened, since opening it creates
  // missing directories: an entry refused by them leaves nothing behind.
  Resultat<> entree(archive_entry* entree) {
    const char* brut = archive_entry_pathname(entree);
    const std::string chemin = brut != nullptr ? brut : "";
    if (archive_entry_hardlink(entree) != nullptr) return inutilisable(chemin, "lien physique");
    const auto composants = composants_de_destination(chemin);
    if (!composants) return inutilisable(chemin, "chemin hors de l'application");
    const auto type = archive_entry_filetype(entree);
    if (type != AE_IFDIR && type != AE_IFREG && type != AE_IFLNK)
      return inutilisable(chemin, "type de fichier");
    // Only the top-level name was there, as in "appli/". Its contents go straight into the
    // destination, which exists, so a directory needs no work.
    if (composants->empty()) {
      if (type == AE_IFDIR) return {};
      return inutilisable(chemin, "pas un dossier au sommet");
    }

    const std::span<const std::string> tous(*composants);
    auto dossier = arbo_.dossier(tous.first(tous.size() - 1), chemin);
    if (!dossier) return dossier.erreur();
    const int parent = dossier.valeur();
    const std::string& nom = composants->back();
    // Used only to word errors; the writes go through the parent's descriptor and the name.
    std::filesystem::path cible = destination_;
    for (const std::string& composant : *composants) cible /= composant;

    Statut existant;
    // An absent name has to come back as a status of type absent and not as an error, or no new
    // entry could be created.
    if (auto e = effets_.statut_dans(parent, nom, existant)) return erreur_fichier(cible, e);
    if (type == AE_IFDIR && existant.type == TypeFichier::repertoire) return {};
    if (existant.type != TypeFichier::absent) {
      const bool est_dossier = existant.type == TypeFichier::repertoire;
      if (auto e = effets_.supprimer_dans(parent, nom, est_dossier)) return erreur_fichier(cible, e);
      if (est_dossier) arbo_.oublier();
    }

    if (type == AE_IFDIR) {
      if (auto e = effets_.creer_dossier_dans(parent, nom)) return erreur_fichier(cible, e);
      return {};
    }
    if (type == AE_IFLNK) {
      const char* lien = archive_entry_symlink(entree);
      if (lien == nullptr) return inutilisable(chemin, "lien sans cible");
      // The target is stored as read, even if it points elsewhere; it is judged in
      // Arborescence::dossier once a later entry's path goes through it.
      if (auto e = effets_.creer_lien_dans(parent, nom, lien)) return erreur_fichier(cible, e);
      return {};
    }
    return fichier(entree, parent, nom, cible);
  }

 private:
  Resultat<> fichier(archive_entry* entree, int parent, const std::string& nom,
                     const std::filesystem::path& cible) {
    std::error_code e;
    Descripteur fd = effets_.creer_fichier_dans(parent, nom, e);
    if (e) return erreur_fichier(cible, e);
    for (;;) {
      const void* bloc = nullptr;
      size_t taille = 0;
      la_int64_t position = 0;
      const int r = archive_read_data_block(lecteur_, &bloc, &taille, &position);
      if (r == ARCHIVE_EOF) break;
      if (r < ARCHIVE_WARN) return erreur_de_lecture(lecteur_);
      // Each block is written at its own offset and not appended, because a sparse file's holes
      // are skipped and the next block starts after them.
      if (auto e = effets_.ecrire(fd.fd(), {static_cast<const char*>(bloc), taille}, position)) {
        return erreur_fichier(cible, e);
      }
    }
    const DateFichier modification{archive_entry_mtime(entree), archive_entry_mtime_nsec(entree)};
    // Drops the setuid, setgid and sticky bits: 04755 becomes 0755.
    const auto mode = static_cast<unsigned>(archive_entry_perm(entree)) & 0777u;
    if (auto e = effets_.terminer_fichier(fd.fd(), archive_entry_size(entree), mode, modification)) {
      return erreur_fichier(cible, e);
    }
    return {};
  }

  archive* lecteur_;
  Effets& effets_;
  Arborescence& arbo_;
  const std::filesystem::path& destination_;
};

}  // namespace

// The first component that isn't empty is the one dropped, even if it is ".": "./bin/x" gives bin,
// x and "appli//lib/./a.so" gives lib, a.so. A ".." is refused even where the path would stay
// inside, as in "appli/lib/..".
std::optional<std::vector<std::string>> composants_de_destination(std::string_view chemin) {
  if (chemin.empty() || chemin.front() == '/') return std::nullopt;
  std::vector<std::string> composants;
  bool premier = true;
  while (!chemin.empty()) {
    const std::size_t barre = chemin.find('/');
    const std::string_view composant = chemin.substr(0, barre);
    chemin = barre == std::string_view::npos ? std::string_view{} : chemin.substr(barre + 1);
    if (composant.empty() || (composant == "." && !premier)) continue;
    if (composant == "..") return std::nullopt;
    if (!premier) composants.emplace_back(composant);
    premier = false;
  }
  return composants;
}

Resultat<> deballer(std::span<const unsigned char> octets, const std::filesystem::path& destination,
                    Effets& effets) {
  std::filesystem::path racine_reelle;
  // Resolved first, so that sous compares real paths on both sides; a destination itself reached
  // through a link would otherwise make inner links look outside.
  if (auto e = effets.chemin_reel(destination, racine_reelle)) return erreur_fichier(destination, e);
  std::error_code e;
  Descripteur racine = effets.ouvrir_dossier(racine_reelle, e);
  if (e) return erreur_fichier(destination, e);
  Arborescence arborescence(effets, std::move(racine), racine_reelle);

  std::unique_ptr<archive, decltype(&archive_read_free)> lecteur(archive_read_new(), &archive_read_free);
  if (!lecteur) return Erreur{GenreErreur::archive, "lecture d'archives impossible"};
  archive_read_support_filter_gzip(lecteur.get());
  archive_read_support_format_tar(lecteur.get());
  Deballage deballage(lecteur.get(), effets, arborescence, destination);
  // Opening is when libarchive picks its filters, so the gzip check has to follow it. The bytes
  // are read in place and must stay valid until the last entry.
  if (archive_read_open_memory(lecteur.get(), octets.data(), octets.size()) != ARCHIVE_OK) {
    return erreur_de_lecture(lecteur.get());
  }
  // Plain tar reads through without a filter; an update is always gzip.
  if (archive_filter_code(lecteur.get(), 0) != ARCHIVE_FILTER_GZIP) {
    return Erreur{GenreErreur::archive, "pas un flux gzip"};
  }
  for (;;) {
    archive_entry* entree = nullptr;
    const int r = archive_read_next_header(lecteur.get(), &entree);
    if (r == ARCHIVE_EOF) break;
    if (r < ARCHIVE_WARN) return erreur_de_lecture(lecteur.get());
    if (auto ecrite = deballage.entree(entree); !ecrite) return ecrite;
  }
  return {};
}

}  // namespace orvane::maj
