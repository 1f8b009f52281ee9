#pragma once
// The file-system calls an update's installation and the program's small
// files make, one function each. A final symbolic link is never followed
// unless a function says so.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace orvane::systeme {

enum class TypeFichier { absent, repertoire, fichier, lien, autre };

struct Statut {
  TypeFichier type = TypeFichier::absent;
  std::uint64_t appareil = 0;
  std::uint32_t proprietaire = 0;
  unsigned mode = 0;  // permission bits
};

// A file's modification time.
struct DateFichier {
  std::int64_t secondes = 0;
  long nanosecondes = 0;
};

// An open file descriptor, closed with its owner.
class Descripteur {
 public:
  Descripteur() = default;
  explicit Descripteur(int fd) : fd_(fd) {}
  Descripteur(Descripteur&& autre) noexcept : fd_(std::exchange(autre.fd_, -1)) {}
  Descripteur& operator=(Descripteur&& autre) noexcept;
  Descripteur(const Descripteur&) = delete;
  Descripteur& operator=(const Descripteur&) = delete;
  ~Descripteur();
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// The user's temporary directory and home directory.
std::filesystem::path repertoire_temporaire();
// A new directory only its owner can enter, named from `modele` whose last
// six characters are XXXXXX.
std::error_code creer_repertoire_prive(const std::string& modele, std::filesystem::path& cree);
std::optional<std::filesystem::path> repertoire_personnel();

// A missing path gives type absent and no error.
std::error_code statut(const std::filesystem::path& chemin, bool suivre_lien, Statut& statut);
std::error_code chemin_reel(const std::filesystem::path& chemin, std::filesystem::path& reel);
std::error_code creer_repertoire(const std::filesystem::path& chemin, unsigned mode);
std::error_code changer_mode(const std::filesystem::path& chemin, unsigned mode);
std::error_code renommer(const std::filesystem::path& de, const std::filesystem::path& vers);
// Whether this process may create and remove entries in the directory.
bool ecriture_permise(const std::filesystem::path& dossier);

// Inside open directories.
Descripteur ouvrir_dossier(const std::filesystem::path& chemin, std::error_code& erreur);
Descripteur ouvrir_dossier_dans(int dossier, const std::string& nom, std::error_code& erreur);
std::error_code statut_dans(int dossier, const std::string& nom, Statut& statut);
std::error_code creer_dossier_dans(int dossier, const std::string& nom);
std::error_code supprimer_dans(int dossier, const std::string& nom, bool est_dossier);
// A new regular file, which must not exist yet.
Descripteur creer_fichier_dans(int dossier, const std::string& nom, std::error_code& erreur);
std::error_code ecrire(int fichier, std::span<const char> octets, std::int64_t position);
// Sets the final size, the permission bits and the modification time.
std::error_code terminer_fichier(int fichier, std::int64_t taille, unsigned mode, DateFichier modification);
std::error_code creer_lien_dans(int dossier, const std::string& nom, const std::string& cible);

// A whole regular file of at most `taille_max` bytes (larger: EFBIG).
std::error_code lire_fichier(const std::filesystem::path& chemin, std::size_t taille_max, std::string& contenu);
// Replaces a file whole: a temporary file beside it is written, given `mode`,
// flushed and renamed over it, then the folder is flushed. Readers see the
// old content or the new one, never a part. A missing folder is made, for
// its owner only.
std::error_code remplacer_fichier(const std::filesystem::path& chemin, std::string_view contenu, unsigned mode);

}  // namespace orvane::systeme
