#include "maj/installation_paquet_debian.hpp"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "systeme/fichiers.hpp"
#include "systeme/paquet_debian.hpp"
#include "systeme/processus.hpp"
#include "maj/installation.hpp"
#include "maj/installation_effets.hpp"
#include "maj/installation_racine.hpp"
#include "maj/paquet.hpp"

namespace orvane::maj {

namespace {

using namespace std::chrono_literals;

Erreur erreur_systeme(const std::string& quoi, std::error_code e) {
  return Erreur{GenreErreur::entree_sortie, quoi + ": " + e.message()};
}

// A directory only root can change, in the system's temporary area for large
// files, removed with its contents when this goes. Others may pass through it
// to run the unpacked program but neither list it nor read the package.
class CopiePrivee {
 public:
  std::error_code creer() {
    if (auto e = systeme::creer_repertoire_prive("/var/tmp/orvane-paquet-XXXXXX", dossier_)) return e;
    return systeme::changer_mode(dossier_, 0711);
  }
  ~CopiePrivee() {
    std::error_code ignoree;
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
  const systeme::Descripteur fichier = systeme::creer_fichier_dans(parent.fd(), nom, e);
  if (e) return e;
  return systeme::ecrire(fichier.fd(), {reinterpret_cast<const char*>(octets.data()), octets.size()}, 0);
}

// Root's commands start from a known environment, not the caller's.
std::vector<std::string> commande_propre(const SystemeDebian& outils,
                                         const std::vector<std::string>& commande) {
  std::vector<std::string> arguments = {"PATH=" + outils.chemin, "DEBIAN_FRONTEND=noninteractive",
                                        "LC_ALL=C"};
  arguments.insert(arguments.end(), commande.begin(), commande.end());
  return arguments;
}

// dpkg-deb's short work, bounded in time and output.
Resultat<> executer(const SystemeDebian& outils, const std::vector<std::string>& commande,
                    std::chrono::milliseconds delai, std::string& sortie) {
  int code = -1;
  if (auto e = systeme::executer_borne("/usr/bin/env", commande_propre(outils, commande), std::nullopt, delai,
                                       1 << 20, sortie, code)) {
    return Erreur{GenreErreur::gestionnaire_paquets, commande.front() + ": " + e.message()};
  }
  if (code != 0) {
    return Erreur{GenreErreur::gestionnaire_paquets,
                  commande.front() + " a fini avec le code " + std::to_string(code)};
  }
  return {};
}

// apt-get is never stopped halfway, which would leave dpkg's work half done:
// it gets all the time it needs, its output is read and dropped, and the end
// of its errors makes the failure's message. A lock already held by another
// run fails at once, before anything starts.
Resultat<> installer_avec_apt(const SystemeDebian& outils, const std::filesystem::path& fichier) {
  if (const auto tenu = systeme::verrou_tenu(outils.verrou)) {
    return Erreur{GenreErreur::gestionnaire_paquets,
                  "le gestionnaire de paquets est déjà au travail (processus " + std::to_string(*tenu) +
                      "): réessayez une fois qu'il aura fini"};
  }
  // --no-remove: an update may add dependencies, never take anything away.
  // The lock timeout covers only a run that starts between the check and apt.
  const std::vector<std::string> commande = {"apt-get",       "install", "--yes",
                                             "--quiet",       "--quiet", "--no-install-recommends",
                                             "--no-remove",   "-o",      "DPkg::Lock::Timeout=60",
                                             fichier.string()};
  std::string fin;
  int code = -1;
  if (auto e = systeme::executer_jusqu_au_bout("/usr/bin/env", commande_propre(outils, commande), 4096, fin,
                                               code)) {
    return Erreur{GenreErreur::gestionnaire_paquets, "apt-get: " + e.message()};
  }
  if (code != 0) {
    return Erreur{GenreErreur::gestionnaire_paquets,
                  "apt-get a fini avec le code " + std::to_string(code) + (fin.empty() ? "" : ": " + fin)};
  }
  return {};
}

}  // namespace

std::string version_debian(std::string_view version) {
  std::string texte(version);
  if (const auto tiret = texte.find('-'); tiret != std::string::npos) texte[tiret] = '~';
  return texte;
}

Resultat<> installer_paquet_debian(const std::filesystem::path& application,
                                   std::span<const unsigned char> paquet, std::string_view signature,
                                   std::string_view version, const ReglagesMiseAJour& reglages,
                                   const Version& installee, const SystemeDebian& outils) {
  if (auto verifie = verifier_en_racine(paquet, signature, version, reglages, installee); !verifie)
    return verifie;
  if (!outils.essai_sous) return refus_essai_en_root();

  CopiePrivee copie;
  if (auto e = copie.creer()) return erreur_systeme("répertoire privé impossible à créer", e);
  const std::string nom = std::string(nom_paquet_debian) + ".deb";
  const std::filesystem::path fichier = copie.dossier() / nom;
  if (auto e = ecrire_tout(copie.dossier(), nom, paquet))
    return erreur_systeme("écriture impossible: " + fichier.string(), e);

  // The signed bytes must be Orvane's package at the announced version: apt
  // installs whatever package a file holds.
  std::string champs;
  if (auto lus =
          executer(outils, {"dpkg-deb", "--field", fichier.string(), "Package", "Version"}, 30s, champs);
      !lus) {
    return Erreur{GenreErreur::archive, "pas un paquet Debian: " + lus.erreur().message};
  }
  const std::string attendus =
      "Package: " + std::string(nom_paquet_debian) + "\nVersion: " + version_debian(version) + "\n";
  if (champs != attendus)
    return Erreur{GenreErreur::archive, "pas le paquet d'Orvane " + std::string(version)};

  // Its program must answer before the package manager replaces anything.
  const std::filesystem::path contenu = copie.dossier() / "contenu";
  std::string rien;
  if (auto extrait =
          executer(outils, {"dpkg-deb", "--extract", fichier.string(), contenu.string()}, 10min, rien);
      !extrait) {
    return Erreur{GenreErreur::archive, "paquet impossible à déballer: " + extrait.erreur().message};
  }
  EffetsSysteme essai(outils.essai_sous);
  if (auto repond = essayer(essai, contenu / application.relative_path(), outils.delai_essai); !repond)
    return repond;

  return installer_avec_apt(outils, fichier);
}

}  // namespace orvane::maj
