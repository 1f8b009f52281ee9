#pragma once
// Every effect an installation has on the system goes through Effets, so that
// tests can make any single step fail and watch what is left behind.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "systeme/fichiers.hpp"
#include "systeme/processus.hpp"

namespace orvane::maj {

using systeme::DateFichier;
using systeme::Descripteur;
using systeme::Statut;
using systeme::TypeFichier;

class Effets {
 public:
  virtual ~Effets() = default;

  // The user's temporary directory and home directory.
  virtual std::filesystem::path repertoire_temporaire() = 0;
  virtual std::optional<std::filesystem::path> repertoire_personnel() = 0;
  // Reading: a missing path gives type absent and no error.
  virtual std::error_code statut(const std::filesystem::path& chemin, bool suivre_lien, Statut& statut) = 0;
  virtual std::error_code chemin_reel(const std::filesystem::path& chemin, std::filesystem::path& reel) = 0;

  // Whole paths.
  virtual std::error_code creer_repertoire(const std::filesystem::path& chemin, unsigned mode) = 0;
  virtual std::error_code changer_mode(const std::filesystem::path& chemin, unsigned mode) = 0;
  virtual std::error_code renommer(const std::filesystem::path& de, const std::filesystem::path& vers) = 0;
  virtual std::error_code echanger(const std::filesystem::path& a, const std::filesystem::path& b) = 0;
  // Deletes a path with its contents; failures are ignored.
  virtual void supprimer_tout(const std::filesystem::path& chemin) = 0;
  // Runs touch on the path; its outcome is ignored.
  virtual void toucher(const std::filesystem::path& chemin) = 0;
  // Whether this process may create and remove entries in the directory.
  virtual bool ecriture_permise(const std::filesystem::path& dossier) = 0;
  // Flushes a file or directory to the disk; with `tout`, everything below it.
  virtual std::error_code synchroniser(const std::filesystem::path& chemin, bool tout) = 0;
  // Gives the tree to root, writable by no one else.
  virtual std::error_code donner_a_root(const std::filesystem::path& chemin) = 0;
  // Whether the new program's version is asked under an identity without
  // privileges rather than as this process.
  virtual bool essai_sans_privileges() = 0;
  // Runs `programme --version`, bounded in time and output, and gives what it
  // printed when it exited with status 0.
  virtual std::error_code demander_version(const std::filesystem::path& programme,
                                           std::chrono::milliseconds delai, std::string& sortie) = 0;
  // Runs the root-owned helper with administrator rights, the archive on its
  // standard input; true when it installed the update.
  virtual bool administrer(const std::filesystem::path& auxiliaire, std::span<const unsigned char> archive,
                           const std::vector<std::string>& arguments) = 0;

  // Inside open directories. A final symbolic link is never followed.
  virtual Descripteur ouvrir_dossier(const std::filesystem::path& chemin, std::error_code& erreur) = 0;
  virtual Descripteur ouvrir_dossier_dans(int dossier, const std::string& nom, std::error_code& erreur) = 0;
  virtual std::error_code statut_dans(int dossier, const std::string& nom, Statut& statut) = 0;
  virtual std::error_code creer_dossier_dans(int dossier, const std::string& nom) = 0;
  virtual std::error_code supprimer_dans(int dossier, const std::string& nom, bool est_dossier) = 0;
  // A new regular file, which must not exist yet.
  virtual Descripteur creer_fichier_dans(int dossier, const std::string& nom, std::error_code& erreur) = 0;
  virtual std::error_code ecrire(int fichier, std::span<const char> octets, std::int64_t position) = 0;
  // Sets the final size, the permission bits and the modification time.
  virtual std::error_code terminer_fichier(int fichier, std::int64_t taille, unsigned mode,
                                           DateFichier modification) = 0;
  virtual std::error_code creer_lien_dans(int dossier, const std::string& nom, const std::string& cible) = 0;
};

// The real system. The new program's version is asked under `essai_sous`
// when given (root's helper drops its privileges for it).
class EffetsSysteme : public Effets {
 public:
  explicit EffetsSysteme(std::optional<systeme::Identite> essai_sous = std::nullopt);

  std::filesystem::path repertoire_temporaire() override;
  std::optional<std::filesystem::path> repertoire_personnel() override;
  std::error_code statut(const std::filesystem::path& chemin, bool suivre_lien, Statut& statut) override;
  std::error_code chemin_reel(const std::filesystem::path& chemin, std::filesystem::path& reel) override;
  std::error_code creer_repertoire(const std::filesystem::path& chemin, unsigned mode) override;
  std::error_code changer_mode(const std::filesystem::path& chemin, unsigned mode) override;
  std::error_code renommer(const std::filesystem::path& de, const std::filesystem::path& vers) override;
  std::error_code echanger(const std::filesystem::path& a, const std::filesystem::path& b) override;
  void supprimer_tout(const std::filesystem::path& chemin) override;
  void toucher(const std::filesystem::path& chemin) override;
  bool ecriture_permise(const std::filesystem::path& dossier) override;
  std::error_code synchroniser(const std::filesystem::path& chemin, bool tout) override;
  std::error_code donner_a_root(const std::filesystem::path& chemin) override;
  bool essai_sans_privileges() override;
  std::error_code demander_version(const std::filesystem::path& programme, std::chrono::milliseconds delai,
                                   std::string& sortie) override;
  bool administrer(const std::filesystem::path& auxiliaire, std::span<const unsigned char> archive,
                   const std::vector<std::string>& arguments) override;
  Descripteur ouvrir_dossier(const std::filesystem::path& chemin, std::error_code& erreur) override;
  Descripteur ouvrir_dossier_dans(int dossier, const std::string& nom, std::error_code& erreur) override;
  std::error_code statut_dans(int dossier, const std::string& nom, Statut& statut) override;
  std::error_code creer_dossier_dans(int dossier, const std::string& nom) override;
  std::error_code supprimer_dans(int dossier, const std::string& nom, bool est_dossier) override;
  Descripteur creer_fichier_dans(int dossier, const std::string& nom, std::error_code& erreur) override;
  std::error_code ecrire(int fichier, std::span<const char> octets, std::int64_t position) override;
  std::error_code terminer_fichier(int fichier, std::int64_t taille, unsigned mode,
                                   DateFichier modification) override;
  std::error_code creer_lien_dans(int dossier, const std::string& nom, const std::string& cible) override;

 private:
  std::optional<systeme::Identite> essai_sous_;
};

}  // namespace orvane::maj
