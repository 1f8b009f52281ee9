#include <set>

#include "installation_outils.hpp"
#include "src/update/installation.hpp"

namespace orvane::test {
namespace {

using maj::GenreErreur;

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
  // Puts the old application back, for the next run.
  void remettre() {
    fs::remove_all(paquet);
    ecrire(paquet / "version", "old");
    fs::copy_file(fs::path(ORVANE_BINARY_DIR) / "app" / systeme::programme_echange,
                  paquet / systeme::programme_echange);
  }

  int compte_ = 0;
  bool injectee_ = false;
  std::string derniere_;
};

// Every change made to fail in turn, on a file system with and without the
// atomic swap, with an I/O error and with a permission refusal: the bundle
// path always holds one whole application and nothing is left behind.
TEST_F(Pannes, EveryStepMayFail) {
  const auto archive = archive_tar(nouvelle_version());
  for (std::optional<std::errc> echange :
       {std::optional<std::errc>(), std::optional(std::errc::invalid_argument)}) {
    for (std::errc erreur : {std::errc::io_error, std::errc::permission_denied}) {
      for (int rang = 1;; ++rang) {
        remettre();
        injecter(rang, erreur, echange);
        auto resultat = maj::installer(paquet, archive, *effets);
        const std::string cas = derniere_ + " #" + std::to_string(rang) + " " +
                                std::make_error_code(erreur).message() + (echange ? " (no swap)" : "");
        const std::string en_place = version_en_place();
        EXPECT_TRUE(en_place == "old" || en_place == "new") << cas;
        EXPECT_EQ(en_place, resultat ? "new" : "old") << cas;
        if (en_place == "new") {
          EXPECT_EQ(fs::status(paquet).permissions(), fs::perms(0755)) << cas;
        }
        EXPECT_TRUE(fs::is_empty(temporaire)) << cas;
        EXPECT_TRUE(fs::is_empty(dehors)) << cas;
        EXPECT_FALSE(fs::exists(paquet.parent_path() / "Orvane (previous version).app")) << cas;
        if (!injectee_) break;
      }
    }
  }
}

TEST_F(Pannes, RefusedSwapRunsTheAdministratorCommand) {
  const auto archive = archive_tar(nouvelle_version());
  effets->panne = [](const std::string& operation) {
    return operation == "echanger" ? std::make_error_code(std::errc::operation_not_permitted)
                                   : std::error_code{};
  };
  ASSERT_TRUE(maj::installer(paquet, archive, *effets));
  ASSERT_EQ(effets->commandes.size(), 1u);
  // The helper beside the old executable swapped the two (as root it would).
  EXPECT_EQ(effets->commandes[0].rfind("case \"$(" + mot(paquet / systeme::programme_echange), 0), 0u);
  EXPECT_EQ(version_en_place(), "new");
  EXPECT_TRUE(fs::is_empty(temporaire));

  remettre();
  effets->administrateur_accepte = false;  // the user cancels the prompt
  auto refuse = maj::installer(paquet, archive, *effets);
  ASSERT_FALSE(refuse);
  EXPECT_EQ(refuse.erreur().genre, GenreErreur::permission_refusee);
  EXPECT_EQ(refuse.erreur().message, "Failed to move the new app into place");
  EXPECT_EQ(version_en_place(), "old");
  EXPECT_TRUE(fs::is_empty(temporaire));
}

TEST_F(Pannes, OldApplicationKeptWhenItCannotBePutBack) {
  const auto archive = archive_tar(nouvelle_version());
  const fs::path voisin = paquet.parent_path() / "Orvane (previous version).app";
  const fs::path chez_soi = maison / "Orvane (previous version).app";

  // Renames: 1 bundle to backup, 2 new to bundle, 3 backup back, 4 and 5 the
  // previous-version names beside the bundle and at home.
  renommages_en_panne({2, 3});
  auto resultat = maj::installer(paquet, archive, *effets);
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.erreur().genre, GenreErreur::ancienne_application_deplacee);
  EXPECT_NE(resultat.erreur().message.find(voisin.string()), std::string::npos);
  EXPECT_EQ(lire(voisin / "version"), "old");
  EXPECT_TRUE(fs::is_empty(temporaire));

  // The name beside the bundle is taken now: home.
  renommages_en_panne({2, 3});
  ecrire(paquet / "version", "old");
  resultat = maj::installer(paquet, archive, *effets);
  ASSERT_FALSE(resultat);
  EXPECT_NE(resultat.erreur().message.find(chez_soi.string()), std::string::npos);
  EXPECT_EQ(lire(chez_soi / "version"), "old");

  // Both names taken: the backup stays where it is.
  renommages_en_panne({2, 3});
  ecrire(paquet / "version", "old");
  resultat = maj::installer(paquet, archive, *effets);
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.erreur().genre, GenreErreur::ancienne_application_deplacee);
  std::vector<fs::path> restes(fs::directory_iterator(temporaire), fs::directory_iterator{});
  ASSERT_EQ(restes.size(), 1u);
  EXPECT_EQ(restes[0].filename().string().rfind("orvane-appli-actuelle-", 0), 0u);
  EXPECT_EQ(lire(restes[0] / "current_app" / "version"), "old");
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
  ASSERT_TRUE(maj::installer(paquet, archive, *effets));
  EXPECT_EQ(version_en_place(), "new");
  ASSERT_EQ(effets->repertoires_crees.size(), 2u);
  for (const auto& cree : effets->repertoires_crees) EXPECT_EQ(cree.parent_path(), paquet.parent_path());
  EXPECT_EQ(std::distance(fs::directory_iterator(paquet.parent_path()), fs::directory_iterator{}), 1);

  // Neither is: nothing is unpacked.
  remettre();
  appareil_de(temporaire, paquet.parent_path());
  effets->repertoires_crees.clear();
  auto resultat = maj::installer(paquet, archive, *effets);
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.erreur().genre, GenreErreur::autre_appareil);
  EXPECT_TRUE(effets->repertoires_crees.empty());
  EXPECT_EQ(version_en_place(), "old");
  EXPECT_TRUE(fs::is_empty(temporaire));

  // A bundle that is not there.
  effets->statut_remplace = nullptr;
  resultat = maj::installer(racine / "missing", archive, *effets);
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.erreur().genre, GenreErreur::entree_sortie);
}

}  // namespace
}  // namespace orvane::test
