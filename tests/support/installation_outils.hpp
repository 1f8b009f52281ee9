#pragma once
// Shared by the installation tests: a sandbox with a bundle, a temporary
// directory and a place outside, effects that can be made to fail, and
// archives made by the real tools.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/fichiers.hpp"
#include "support/processus.hpp"
#include "maj/installation.hpp"
#include "maj/installation_effets.hpp"

namespace orvane::test {

namespace fs = std::filesystem;

// Everything under a directory, links not followed: type, mode, content or
// link text.
inline std::map<std::string, std::string> instantane(const fs::path& racine) {
  std::map<std::string, std::string> tout;
  if (!fs::exists(fs::symlink_status(racine))) return tout;
  for (auto it = fs::recursive_directory_iterator(racine); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    struct stat s {};
    lstat(p.c_str(), &s);
    std::string valeur = std::to_string(s.st_mode & 07777) + " ";
    if (S_ISLNK(s.st_mode)) {
      valeur += "-> " + fs::read_symlink(p).string();
    } else if (S_ISREG(s.st_mode)) {
      valeur += lire_fichier(p);
    } else {
      valeur += "dir";
    }
    tout[fs::relative(p, racine).string()] = valeur;
  }
  return tout;
}

// The real effects with the user's directories inside the sandbox, the
// helper's side of the administrator step run in this process under root's
// rules (it is already root) with these same effects, and failures on
// demand: `panne` is asked before every change and the change fails with
// what it returns.
class EffetsDeTest : public maj::EffetsSysteme {
 public:
  EffetsDeTest(fs::path temporaire, fs::path maison,
               std::optional<systeme::Identite> essai_sous = std::nullopt)
      : EffetsSysteme(essai_sous), temporaire_(std::move(temporaire)), maison_(std::move(maison)) {}

  std::function<std::error_code(const std::string& operation)> panne;
  std::function<std::error_code(const fs::path&, bool, maj::Statut&)> statut_remplace;
  // The helpers run and what they were given.
  std::vector<std::vector<std::string>> administrations;
  std::vector<fs::path> repertoires_crees;
  // The swaps and flushes in order, and the new program's last answer.
  std::vector<std::string> journal;
  std::string derniere_reponse;
  bool administrateur_accepte = true;
  bool ecriture_refusee = false;
  // The new program's answer, when the archive holds no program.
  std::optional<std::string> reponse_imposee;

  fs::path repertoire_temporaire() override { return temporaire_; }
  std::optional<fs::path> repertoire_personnel() override { return maison_; }
  std::error_code statut(const fs::path& chemin, bool suivre, maj::Statut& statut) override {
    if (statut_remplace) return statut_remplace(chemin, suivre, statut);
    return EffetsSysteme::statut(chemin, suivre, statut);
  }
  std::error_code creer_repertoire(const fs::path& chemin, unsigned mode) override {
    if (auto e = verifier("creer_repertoire")) return e;
    repertoires_crees.push_back(chemin);
    return EffetsSysteme::creer_repertoire(chemin, mode);
  }
  std::error_code changer_mode(const fs::path& chemin, unsigned mode) override {
    if (auto e = verifier("changer_mode")) return e;
    return EffetsSysteme::changer_mode(chemin, mode);
  }
  std::error_code renommer(const fs::path& de, const fs::path& vers) override {
    if (auto e = verifier("renommer")) return e;
    return EffetsSysteme::renommer(de, vers);
  }
  std::error_code echanger(const fs::path& a, const fs::path& b) override {
    journal.push_back("echanger");
    if (auto e = verifier("echanger")) return e;
    return EffetsSysteme::echanger(a, b);
  }
  bool ecriture_permise(const fs::path& dossier) override {
    return !ecriture_refusee && EffetsSysteme::ecriture_permise(dossier);
  }
  std::error_code synchroniser(const fs::path& chemin, bool tout) override {
    journal.push_back("synchroniser " + chemin.string() + (tout ? " /*" : ""));
    if (auto e = verifier("synchroniser")) return e;
    return EffetsSysteme::synchroniser(chemin, tout);
  }
  std::error_code donner_a_root(const fs::path& chemin) override {
    if (auto e = verifier("donner_a_root")) return e;
    return EffetsSysteme::donner_a_root(chemin);
  }
  // The tests' trial runs as the test itself unless an identity is given;
  // the real system's refusal is tested on EffetsSysteme.
  bool essai_sans_privileges() override { return true; }
  std::error_code demander_version(const fs::path& programme, std::chrono::milliseconds delai,
                                   std::string& sortie) override {
    if (auto e = verifier("demander_version")) return e;
    if (reponse_imposee) {
      sortie = *reponse_imposee;
      return {};
    }
    auto e = EffetsSysteme::demander_version(programme, delai, sortie);
    derniere_reponse = sortie;
    return e;
  }
  bool administrer(const fs::path& auxiliaire, std::span<const unsigned char> archive,
                   const std::vector<std::string>& arguments) override {
    std::vector<std::string> appel{auxiliaire.string()};
    appel.insert(appel.end(), arguments.begin(), arguments.end());
    administrations.push_back(appel);
    if (verifier("administrer") || !administrateur_accepte) return false;
    const bool refusee = std::exchange(ecriture_refusee, false);
    auto resultat = maj::installer(auxiliaire.parent_path(), {archive}, *this, {.racine = true});
    ecriture_refusee = refusee;
    return static_cast<bool>(resultat);
  }
  std::error_code creer_dossier_dans(int dossier, const std::string& nom) override {
    if (auto e = verifier("creer_dossier_dans")) return e;
    return EffetsSysteme::creer_dossier_dans(dossier, nom);
  }
  std::error_code supprimer_dans(int dossier, const std::string& nom, bool est_dossier) override {
    if (auto e = verifier("supprimer_dans")) return e;
    return EffetsSysteme::supprimer_dans(dossier, nom, est_dossier);
  }
  maj::Descripteur creer_fichier_dans(int dossier, const std::string& nom, std::error_code& erreur) override {
    if ((erreur = verifier("creer_fichier_dans"))) return {};
    return EffetsSysteme::creer_fichier_dans(dossier, nom, erreur);
  }
  std::error_code ecrire(int fichier, std::span<const char> contenu, std::int64_t position) override {
    if (auto e = verifier("ecrire")) return e;
    return EffetsSysteme::ecrire(fichier, contenu, position);
  }
  std::error_code terminer_fichier(int fichier, std::int64_t taille, unsigned mode,
                                   maj::DateFichier modification) override {
    if (auto e = verifier("terminer_fichier")) return e;
    return EffetsSysteme::terminer_fichier(fichier, taille, mode, modification);
  }
  std::error_code creer_lien_dans(int dossier, const std::string& nom, const std::string& cible) override {
    if (auto e = verifier("creer_lien_dans")) return e;
    return EffetsSysteme::creer_lien_dans(dossier, nom, cible);
  }

 private:
  std::error_code verifier(const std::string& operation) {
    return panne ? panne(operation) : std::error_code{};
  }
  fs::path temporaire_, maison_;
};

// A sandbox: apps/Orvane.app holds the installed (old) application with the
// root helper beside its executable, tmp/ is the temporary directory, home/
// the home directory and outside/ a place nothing may be written to.
class Bac : public ::testing::Test {
 protected:
  void SetUp() override {
    racine = dossier_.chemin();
    paquet = racine / "apps" / "Orvane.app";
    temporaire = racine / "tmp";
    maison = racine / "home";
    dehors = racine / "outside";
    for (const auto& d : {temporaire, maison, dehors}) fs::create_directories(d);
    remettre();
    effets = std::make_unique<EffetsDeTest>(temporaire, maison);
  }
  // The old application at the bundle path, and nothing else there.
  void remettre() {
    fs::remove_all(paquet);
    ecrire_fichier(paquet / "version", "old");
    ecrire_fichier(paquet / "lib" / "old-only", "old");
    ecrire_fichier(paquet / maj::programme_racine, "#!/bin/sh\nexit 1\n");
    fs::permissions(paquet / maj::programme_racine, fs::perms(0755));
  }

  // Builds a gzip tar of `source` (one top-level directory) with GNU tar.
  std::vector<unsigned char> archive_tar(const fs::path& source) {
    const fs::path archive = racine / "archive.tar.gz";
    EXPECT_EQ(executer({"tar", "--format=pax", "-C", source.parent_path().string(), "-czf", archive.string(),
                        source.filename().string()}),
              0);
    return lire_octets(archive);
  }

  // A new application version: version file, an executable that answers
  // --version as the program does, a link.
  fs::path nouvelle_version(const std::string& nom = "Orvane-0.4.0.app",
                            const std::string& programme = "#!/bin/sh\necho Orvane 0.4.0\n") {
    const fs::path source = racine / "source" / nom;
    ecrire_fichier(source / "version", "new");
    ecrire_fichier(source / "orvane", programme);
    fs::permissions(source / "orvane", fs::perms(0755));
    fs::create_directory_symlink("lib", source / "lib-link");
    ecrire_fichier(source / "lib" / "data", "data");
    return source;
  }

  // What the bundle path holds: "old", "new" or "" for nothing.
  std::string version_en_place() {
    return fs::exists(fs::symlink_status(paquet)) ? lire_fichier(paquet / "version") : "";
  }

  DossierTemporaire dossier_{"orvane-installation-"};
  fs::path racine, paquet, temporaire, maison, dehors;
  std::unique_ptr<EffetsDeTest> effets;
};

}  // namespace orvane::test
