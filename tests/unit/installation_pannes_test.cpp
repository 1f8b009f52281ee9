#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "support/installation_outils.hpp"
#include "maj/installation.hpp"
#include "systeme/processus.hpp"

namespace orvane::test {
namespace {

using maj::GenreErreur;

// How the installation reaches the bundle: the user's own, the user's with the
// swap refused (the helper then installs it all again), and the helper's
// straight away because the user may not write beside the bundle.
enum class Chemin { utilisateur, echange_refuse, auxiliaire };

class Pannes : public Bac {
 protected:
  // Fails the operation numbered `rang` (counting every change) with
  // `erreur`; the swap fails with `echange` (when set) every time.
  void injecter(int rang, std::errc erreur, std::optional<std::errc> echange = std::nullopt) {
    compte_ = 0;
    injectee_ = false;
    derniere_ = "nothing";
    effets->panne = [=, this](const std::string& operation) -> std::error_code {
      if (echange && operation == "echanger") return std::make_error_code(*echange);
      if (++compte_ != rang) return {};
      injectee_ = true;
      derniere_ = operation;
      return std::make_error_code(erreur);
    };
  }
  // Fails the renames whose numbers are listed.
  void renommages_en_panne(std::set<int> rangs) {
    compte_ = 0;
    effets->panne = [=, this](const std::string& operation) -> std::error_code {
      if (operation == "echanger") return std::make_error_code(std::errc::invalid_argument);
      if (operation == "renommer" && rangs.contains(++compte_))
        return std::make_error_code(std::errc::io_error);
      return {};
    };
  }
  // Everything at the bundle path belongs to root and only root may change it.
  void a_root_seul(const std::string& cas) {
    for (auto it = fs::recursive_directory_iterator(paquet); it != fs::recursive_directory_iterator(); ++it) {
      struct stat s {};
      ASSERT_EQ(lstat(it->path().c_str(), &s), 0);
      EXPECT_EQ(s.st_uid, 0u) << it->path() << " " << cas;
      EXPECT_EQ(s.st_gid, 0u) << it->path() << " " << cas;
      if (!S_ISLNK(s.st_mode)) {
        EXPECT_EQ(s.st_mode & 07022, 0u) << it->path() << " " << cas;
      }
    }
  }
  // Nothing left in the temporary directory, beside the bundle or outside.
  void rien_ne_reste(const std::string& cas) {
    EXPECT_TRUE(fs::is_empty(temporaire)) << cas;
    EXPECT_TRUE(fs::is_empty(dehors)) << cas;
    EXPECT_EQ(std::distance(fs::directory_iterator(paquet.parent_path()), fs::directory_iterator{}), 1) << cas;
  }

  int compte_ = 0;
  bool injectee_ = false;
  std::string derniere_;
};

// Every change made to fail in turn, on each road to the bundle, on a file
// system with and without the atomic swap, with an I/O error and with a
// permission refusal: the bundle path always holds one whole application and
// nothing is left behind. What the helper installed is root's alone.
TEST_F(Pannes, EveryStepMayFail) {
  const auto archive = archive_tar(nouvelle_version());
  // Files made by the user's side are group-writable, as a careless umask
  // leaves them: root's side must not keep that.
  fs::permissions(racine / "source", fs::perms::group_write, fs::perm_options::add);
  for (Chemin chemin : {Chemin::utilisateur, Chemin::echange_refuse, Chemin::auxiliaire}) {
    for (std::optional<std::errc> echange :
         {std::optional<std::errc>(), std::optional(std::errc::invalid_argument)}) {
      if (chemin == Chemin::echange_refuse) echange = std::errc::operation_not_permitted;
      for (std::errc erreur : {std::errc::io_error, std::errc::permission_denied}) {
        for (int rang = 1;; ++rang) {
          remettre();
          injecter(rang, erreur, echange);
          effets->ecriture_refusee = chemin == Chemin::auxiliaire;
          auto resultat = maj::installer(paquet, {archive}, *effets);
          const std::string cas = derniere_ + " #" + std::to_string(rang) + " " +
                                  std::make_error_code(erreur).message() + (echange ? " (no swap)" : "") +
                                  " road " + std::to_string(static_cast<int>(chemin));
          const std::string en_place = version_en_place();
          EXPECT_TRUE(en_place == "old" || en_place == "new") << cas;
          EXPECT_EQ(en_place, resultat ? "new" : "old") << cas;
          if (en_place == "new") {
            EXPECT_EQ(fs::status(paquet).permissions(), fs::perms(0755)) << cas;
            if (chemin != Chemin::utilisateur) a_root_seul(cas);
          }
          rien_ne_reste(cas);
          EXPECT_FALSE(fs::exists(paquet.parent_path() / "Orvane (previous version).app")) << cas;
          if (!injectee_) break;
        }
        if (chemin == Chemin::echange_refuse) break;
      }
      if (chemin == Chemin::echange_refuse) break;
    }
  }
}

TEST_F(Pannes, RefusedSwapHandsTheArchiveToTheHelper) {
  const auto archive = archive_tar(nouvelle_version());
  // The user's swap is refused; root's is not.
  bool refusee = false;
  effets->panne = [&](const std::string& operation) {
    return operation == "echanger" && !std::exchange(refusee, true)
               ? std::make_error_code(std::errc::operation_not_permitted)
               : std::error_code{};
  };
  ASSERT_TRUE(maj::installer(paquet, {archive, "c2lnbmF0dXJl", "0.4.0"}, *effets));
  // The helper in the bundle, given the signature and version, did it all.
  ASSERT_EQ(effets->administrations.size(), 1u);
  EXPECT_EQ(effets->administrations[0],
            (std::vector<std::string>{(paquet / maj::programme_racine).string(), "c2lnbmF0dXJl", "0.4.0"}));
  EXPECT_EQ(version_en_place(), "new");
  rien_ne_reste("");

  remettre();
  refusee = false;
  effets->administrateur_accepte = false;  // the user cancels the prompt
  auto refuse = maj::installer(paquet, {archive}, *effets);
  ASSERT_FALSE(refuse);
  EXPECT_EQ(refuse.erreur().genre, GenreErreur::permission_refusee);
  EXPECT_EQ(refuse.erreur().message, "Failed to move the new app into place");
  EXPECT_EQ(version_en_place(), "old");
  rien_ne_reste("");
}

// Where the user may not write, the user's side unpacks nothing and trusts
// the helper only when no one but root could have changed it.
TEST_F(Pannes, UnwritableFolderGoesStraightToATrustedHelper) {
  const auto archive = archive_tar(nouvelle_version());
  effets->ecriture_refusee = true;
  ASSERT_TRUE(maj::installer(paquet, {archive}, *effets));
  EXPECT_EQ(effets->administrations.size(), 1u);
  for (const auto& cree : effets->repertoires_crees) EXPECT_EQ(cree.parent_path(), paquet.parent_path());
  EXPECT_EQ(version_en_place(), "new");

  const fs::path auxiliaire = paquet / maj::programme_racine;
  const std::pair<std::string, std::function<void()>> douteux[] = {
      {"missing", [&] { fs::remove(auxiliaire); }},
      {"group-writable", [&] { fs::permissions(auxiliaire, fs::perms(0775)); }},
      {"others may write the bundle", [&] { fs::permissions(paquet, fs::perms(0757)); }},
      {"owned by nobody", [&] { ASSERT_EQ(lchown(auxiliaire.c_str(), 65534, 65534), 0); }},
      {"bundle owned by nobody", [&] { ASSERT_EQ(lchown(paquet.c_str(), 65534, 65534), 0); }},
      {"a link", [&] {
         fs::rename(auxiliaire, racine / "helper");
         fs::create_symlink(racine / "helper", auxiliaire);
       }},
  };
  for (const auto& [cas, rendre_douteux] : douteux) {
    remettre();
    rendre_douteux();
    effets->administrations.clear();
    effets->repertoires_crees.clear();
    effets->ecriture_refusee = true;
    auto resultat = maj::installer(paquet, {archive}, *effets);
    ASSERT_FALSE(resultat) << cas;
    EXPECT_EQ(resultat.erreur().genre, GenreErreur::permission_refusee) << cas;
    EXPECT_TRUE(effets->administrations.empty()) << cas;
    EXPECT_TRUE(effets->repertoires_crees.empty()) << cas;
    EXPECT_EQ(version_en_place(), "old") << cas;
  }
}

// Root installs nothing beside a bundle whose folders someone else may write:
// that someone could swap root's staging folder for their own between two
// steps (done here at the trial run), and root would publish it as its own.
TEST_F(Pannes, RootRefusesFoldersOthersMayWrite) {
  const auto archive = archive_tar(nouvelle_version());
  const fs::path parent = paquet.parent_path();
  effets->panne = [&](const std::string& operation) {
    if (operation != "demander_version") return std::error_code{};
    for (const auto& entree : fs::directory_iterator(parent)) {
      const fs::path nom = entree.path();
      if (!nom.filename().string().starts_with("orvane-appli-nouvelle-")) continue;
      fs::rename(nom, dehors / "root-s");
      ecrire_fichier(nom / "version", "attacker");
      ecrire_fichier(nom / maj::programme_principal, "#!/bin/sh\necho Orvane 0.4.0\n");
      fs::permissions(nom / maj::programme_principal, fs::perms(0755));
    }
    return std::error_code{};
  };
  const std::pair<std::string, std::function<void()>> ouverts[] = {
      {"folder above open to all", [&] { fs::permissions(parent, fs::perms(0777)); }},
      {"folder above owned by another user", [&] { ASSERT_EQ(lchown(parent.c_str(), 1234, 1234), 0); }},
      {"folder above writable by its group", [&] { fs::permissions(parent, fs::perms(0775)); }},
      {"a folder higher up open to all", [&] { fs::permissions(racine, fs::perms(0777)); }},
      {"the bundle open to all", [&] { fs::permissions(paquet, fs::perms(0777)); }},
  };
  for (const auto& [cas, ouvrir] : ouverts) {
    remettre();
    fs::permissions(racine, fs::perms(0755));
    fs::permissions(parent, fs::perms(0755));
    ASSERT_EQ(lchown(parent.c_str(), 0, 0), 0);
    ouvrir();
    const auto avant = instantane(parent);
    auto resultat = maj::installer(paquet, {archive}, *effets, {.racine = true});
    ASSERT_FALSE(resultat) << cas;
    EXPECT_EQ(resultat.erreur().genre, GenreErreur::permission_refusee) << cas;
    EXPECT_EQ(instantane(parent), avant) << cas;
    EXPECT_EQ(version_en_place(), "old") << cas;
    fs::remove_all(dehors / "root-s");
  }
}

// The next Debian package goes to the helper (the package manager, as root)
// even where the user could write: the user's side unpacks nothing.
TEST_F(Pannes, DebianPackageGoesStraightToTheHelper) {
  const auto archive = archive_tar(nouvelle_version());
  ASSERT_TRUE(maj::installer(paquet, {archive, "c2lnbmF0dXJl", "0.4.0"}, *effets, {.paquet_debian = true}));
  ASSERT_EQ(effets->administrations.size(), 1u);
  EXPECT_EQ(effets->administrations[0],
            (std::vector<std::string>{(paquet / maj::programme_racine).string(), "c2lnbmF0dXJl", "0.4.0"}));
  for (const auto& cree : effets->repertoires_crees) EXPECT_EQ(cree.parent_path(), paquet.parent_path());
}

// The new tree and both directories are on the disk before the swap, and the
// directories again after it.
TEST_F(Pannes, FlushesBeforeAndAfterTheSwap) {
  const auto archive = archive_tar(nouvelle_version());
  ASSERT_TRUE(maj::installer(paquet, {archive}, *effets));
  ASSERT_EQ(effets->journal.size(), 6u);
  EXPECT_TRUE(effets->journal[0].starts_with("synchroniser " + (temporaire / "orvane-appli-nouvelle-").string()));
  EXPECT_TRUE(effets->journal[0].ends_with(" /*"));
  const std::vector<std::string> ensuite{"synchroniser " + temporaire.string(),
                                         "synchroniser " + paquet.parent_path().string(), "echanger",
                                         "synchroniser " + temporaire.string(),
                                         "synchroniser " + paquet.parent_path().string()};
  EXPECT_EQ(std::vector<std::string>(effets->journal.begin() + 1, effets->journal.end()), ensuite);
}

// A new program that does not answer --version as this one does is never
// installed, on the user's side and on root's, where it runs as nobody.
TEST_F(Pannes, NewProgramMustAnswer) {
  fs::permissions(racine, fs::perms(0755));
  const std::pair<std::string, std::string> programmes[] = {
      {"fails", "#!/bin/sh\necho Orvane 0.4.0\nexit 1\n"},
      {"hangs", "#!/bin/sh\nexec sleep 30\n"},
      {"hangs with its output closed", "#!/bin/sh\necho Orvane 0.4.0\nexec sleep 30 >&-\n"},
      {"another program", "#!/bin/sh\necho Other 0.4.0\n"},
      {"silent", "#!/bin/sh\n"},
      {"endless output", "#!/bin/sh\nexec yes Orvane\n"},
      {"not executable", ""},
      {"missing", "-"},
  };
  for (bool racine_seule : {false, true}) {
    for (const auto& [cas, programme] : programmes) {
      fs::remove_all(racine / "source");
      const fs::path source = nouvelle_version("Orvane-0.4.0.app", programme);
      if (programme.empty()) fs::permissions(source / "orvane", fs::perms(0644));
      if (programme == "-") fs::remove(source / "orvane");
      const auto archive = archive_tar(source);
      remettre();
      effets = std::make_unique<EffetsDeTest>(temporaire, maison, systeme::identite_sans_privileges());
      auto resultat = maj::installer(paquet, {archive}, *effets,
                                     {.racine = racine_seule, .delai_essai = std::chrono::milliseconds(500)});
      ASSERT_FALSE(resultat) << cas;
      EXPECT_EQ(resultat.erreur().genre, GenreErreur::essai) << cas << ": " << resultat.erreur().message;
      EXPECT_EQ(version_en_place(), "old") << cas;
      rien_ne_reste(cas);
    }
  }
  // It runs with nothing of this process: no environment, another user.
  fs::remove_all(racine / "source");
  const auto archive = archive_tar(nouvelle_version("Orvane-0.4.0.app", "#!/bin/sh\necho \"Orvane $(id -u) $HOME\"\n"));
  remettre();
  effets = std::make_unique<EffetsDeTest>(temporaire, maison, systeme::identite_sans_privileges());
  ASSERT_TRUE(maj::installer(paquet, {archive}, *effets, {.racine = true}));
  EXPECT_EQ(effets->derniere_reponse, "Orvane 65534 \n");
}

TEST_F(Pannes, OldApplicationKeptWhenItCannotBePutBack) {
  const auto archive = archive_tar(nouvelle_version());
  const fs::path voisin = paquet.parent_path() / "Orvane (previous version).app";
  const fs::path chez_soi = maison / "Orvane (previous version).app";

  // Renames: 1 bundle to backup, 2 new to bundle, 3 backup back, 4 and 5 the
  // previous-version names beside the bundle and at home.
  renommages_en_panne({2, 3});
  auto resultat = maj::installer(paquet, {archive}, *effets);
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.erreur().genre, GenreErreur::ancienne_application_deplacee);
  EXPECT_NE(resultat.erreur().message.find(voisin.string()), std::string::npos);
  EXPECT_EQ(lire_fichier(voisin / "version"), "old");
  EXPECT_TRUE(fs::is_empty(temporaire));

  // The name beside the bundle is taken now: home.
  renommages_en_panne({2, 3});
  ecrire_fichier(paquet / "version", "old");
  resultat = maj::installer(paquet, {archive}, *effets);
  ASSERT_FALSE(resultat);
  EXPECT_NE(resultat.erreur().message.find(chez_soi.string()), std::string::npos);
  EXPECT_EQ(lire_fichier(chez_soi / "version"), "old");

  // Both names taken: the backup stays where it is.
  renommages_en_panne({2, 3});
  ecrire_fichier(paquet / "version", "old");
  resultat = maj::installer(paquet, {archive}, *effets);
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.erreur().genre, GenreErreur::ancienne_application_deplacee);
  std::vector<fs::path> restes(fs::directory_iterator(temporaire), fs::directory_iterator{});
  ASSERT_EQ(restes.size(), 1u);
  EXPECT_EQ(restes[0].filename().string().rfind("orvane-appli-actuelle-", 0), 0u);
  EXPECT_EQ(lire_fichier(restes[0] / "current_app" / "version"), "old");
  EXPECT_NE(resultat.erreur().message.find((restes[0] / "current_app").string()), std::string::npos);
}

TEST_F(Pannes, WorkDirectoryOnTheBundleDevice) {
  const auto archive = archive_tar(nouvelle_version());
  // The temporary directory seems to be on another device.
  auto appareil_de = [&](const fs::path& tmp_autre, const fs::path& parent_autre) {
    effets->statut_remplace = [=, this](const fs::path& chemin, bool suivre, maj::Statut& s) {
      auto e = effets->EffetsSysteme::statut(chemin, suivre, s);
      if ((chemin == tmp_autre || chemin == parent_autre) && !e) s.appareil += 1;
      return e;
    };
  };
  appareil_de(temporaire, {});
  ASSERT_TRUE(maj::installer(paquet, {archive}, *effets));
  EXPECT_EQ(version_en_place(), "new");
  ASSERT_EQ(effets->repertoires_crees.size(), 2u);
  for (const auto& cree : effets->repertoires_crees) EXPECT_EQ(cree.parent_path(), paquet.parent_path());
  EXPECT_EQ(std::distance(fs::directory_iterator(paquet.parent_path()), fs::directory_iterator{}), 1);

  // Neither is: nothing is unpacked.
  remettre();
  appareil_de(temporaire, paquet.parent_path());
  effets->repertoires_crees.clear();
  auto resultat = maj::installer(paquet, {archive}, *effets);
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.erreur().genre, GenreErreur::autre_appareil);
  EXPECT_TRUE(effets->repertoires_crees.empty());
  EXPECT_EQ(version_en_place(), "old");
  EXPECT_TRUE(fs::is_empty(temporaire));

  // Root never works in the temporary directory.
  effets->statut_remplace = nullptr;
  effets->repertoires_crees.clear();
  ASSERT_TRUE(maj::installer(paquet, {archive}, *effets, {.racine = true}));
  for (const auto& cree : effets->repertoires_crees) EXPECT_EQ(cree.parent_path(), paquet.parent_path());

  // A bundle that is not there.
  resultat = maj::installer(racine / "missing", {archive}, *effets);
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.erreur().genre, GenreErreur::entree_sortie);
}

}  // namespace
}  // namespace orvane::test
