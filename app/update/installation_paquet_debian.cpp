/*
 * Installs a Debian package handed over as bytes in memory, running dpkg-deb and then apt-get
 * through one shared runner with a time limit. The bytes pass verifier_en_racine first, then go
 * into a fresh private directory, and the file's own fields are compared with the announced
 * version before apt-get is given the path. Each step returns on its error, so no command runs
 * after an earlier failure. The directory object lives in the installing function's scope, so the
 * file is still there while apt-get reads it.
 */
#include "update/installation_paquet_debian.hpp"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "systeme/fichiers.hpp"
#include "systeme/processus.hpp"
#include "update/installation_racine.hpp"
#include "update/paquet.hpp"

namespace orvane::maj {

namespace {

using namespace std::chrono_literals;

Erreur erreur_systeme(const std::string& quoi, std::error_code e) {
  return Erreur{GenreErreur::entree_sortie, quoi + ": " + e.message()};
}

// A directory only root can enter, in the system's temporary area for large
// files, removed with its contents when this goes.
class CopiePrivee {
 public:
  std::error_code creer() {
    return systeme::creer_repertoire_prive("/var/tmp/orvane-paquet-XXXXXX", dossier_);
  }
  ~CopiePrivee() {
    std::error_code ignoree;
    // The error_code overload keeps a failed removal from throwing out of the destructor, and the
    // empty check skips it when no path was ever stored.
    if (!dossier_.empty()) std::filesystem::remove_all(dossier_, ignoree);
  }
  const std::filesystem::path& dossier() const { return dossier_; }

 private:
  std::filesystem::path dossier_;
};

std::error_code ecrire_tout(const std::filesystem::path& dossier, const std::string& nom,
                            std::span<const unsigned char> octets) {
  std::error_code e;
  const systeme::Descripteur parent = systeme::ouvrir_dossier(dossier, e);
  if (e) return e;
  // The file is created relative to the open directory descriptor, so its name resolves inside the
  // directory that was opened.
  const systeme::Descripteur fichier = systeme::creer_fichier_dans(parent.fd(), nom, e);
  if (e) return e;
  return systeme::ecrire(fichier.fd(), {reinterpret_cast<const char*>(octets.data()), octets.size()}, 0);
}

// Root's commands start from a known environment, not the caller's.
const std::vector<std::string> environnement_propre = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                                                       "DEBIAN_FRONTEND=noninteractive", "LC_ALL=C"};

Resultat<> executer(const std::vector<std::string>& commande, std::chrono::milliseconds delai,
                    std::string& sortie) {
  std::vector<std::string> arguments = environnement_propre;
  // env reads leading NAME=value words as settings and runs the first word that is not one, so the
  // command must come after them.
  arguments.insert(arguments.end(), commande.begin(), commande.end());
  // Starting at a non-zero value makes an exit code left unset read as a failure.
  int code = -1;
  if (auto e =
          systeme::executer_borne("/usr/bin/env", arguments, std::nullopt, delai, 1 << 20, sortie, code)) {
    return Erreur{GenreErreur::gestionnaire_paquets, commande.front() + ": " + e.message()};
  }
  if (code != 0) {
    return Erreur{GenreErreur::gestionnaire_paquets,
                  commande.front() + " a fini avec le code " + std::to_string(code)};
  }
  return {};
}

}  // namespace

std::string version_debian(std::string_view version) {
  std::string texte(version);
  // Only the first hyphen changes: 1.2.0-rc-1 becomes 1.2.0~rc-1.
  if (const auto tiret = texte.find('-'); tiret != std::string::npos) texte[tiret] = '~';
  return texte;
}

Resultat<> installer_paquet_debian(std::span<const unsigned char> paquet, std::string_view signature,
                                   std::string_view version, const ReglagesMiseAJour& reglages,
                                   const Version& installee) {
  if (auto verifie = verifier_en_racine(paquet, signature, version, reglages, installee); !verifie)
    return verifie;

  CopiePrivee copie;
  if (auto e = copie.creer()) return erreur_systeme("répertoire privé impossible à créer", e);
  const std::string nom = std::string(nom_paquet_debian) + ".deb";
  const std::filesystem::path fichier = copie.dossier() / nom;
  if (auto e = ecrire_tout(copie.dossier(), nom, paquet))
    return erreur_systeme("écriture impossible: " + fichier.string(), e);

  // The signed bytes must be Orvane's package at the announced version: apt
  // installs whatever package a file holds.
  std::string champs;
  // Asked for two fields, dpkg-deb puts the field name before each value, the form that attendus
  // is built in; asked for one, it would print the bare value.
  if (auto lus = executer({"dpkg-deb", "--field", fichier.string(), "Package", "Version"}, 30s, champs);
      !lus) {
    return Erreur{GenreErreur::archive, "pas un paquet Debian: " + lus.erreur().message};
  }
  const std::string attendus =
      "Package: " + std::string(nom_paquet_debian) + "\nVersion: " + version_debian(version) + "\n";
  if (champs != attendus)
    return Erreur{GenreErreur::archive, "pas le paquet d'Orvane " + std::string(version)};

  // --no-remove: an update may add dependencies, never take anything away.
  std::string sortie;
  // The path contains slashes, so apt-get takes it as a local file rather than a package name. The
  // thirty-minute limit is longer than the 300 seconds apt may wait for the dpkg lock.
  return executer({"apt-get", "install", "--yes", "--quiet", "--quiet", "--no-install-recommends",
                   "--no-remove", "-o", "DPkg::Lock::Timeout=300", fichier.string()},
                  30min, sortie);
}

}  // namespace orvane::maj
