/*
 * Covers the text form of the notification decisions and the file that holds it. Parsing is all or
 * nothing: a text either gives a full set of decisions or none. Reading a file turns every failure
 * tested here into an empty set, which the program takes as not yet asked. Writing replaces the
 * file as a whole, with access for its owner only, and a failed write leaves what was there.
 */
#include "programme/permissions.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/fichiers.hpp"

namespace orvane::programme {
namespace {

namespace fs = std::filesystem;

TEST(PermissionsFichier, DeuxOriginesSeRelisentTellesQuelles) {
  const Decisions decisions{{"https://orvane.fr", Decision::autorisee},
                            {"https://www.orvane.fr:8443", Decision::refusee}};
  EXPECT_EQ(analyser_decisions(serialiser_decisions(decisions)), decisions);
  // An empty object is valid and differs from a corrupt text: it gives an empty set, not nullopt.
  EXPECT_EQ(analyser_decisions(R"({"notifications": {}})"), Decisions{});
}

// Anything but the expected shape is corrupt as a whole: no entry of it is
// trusted.
TEST(PermissionsFichier, UnTexteCorrompuNEstPasLu) {
  // One bad value rejects its valid neighbour too, as with "granted" beside "maybe". Keys must be
  // origins in their serialized form, so a path, capitals or "null" make the text corrupt.
  const char* corrompus[] = {
      "",
      "{",
      "[]",
      R"({"autre": {}})",
      R"({"notifications": []})",
      R"({"notifications": {"https://orvane.fr": "granted", "https://autre.fr": "maybe"}})",
      R"({"notifications": {"https://orvane.fr": true}})",
      R"({"notifications": {"https://orvane.fr/page": "granted"}})",
      R"({"notifications": {"HTTPS://ORVANE.FR": "granted"}})",
      R"({"notifications": {"null": "denied"}})",
      "\xff\xfe{}",
  };
  for (const char* texte : corrompus) EXPECT_EQ(analyser_decisions(texte), std::nullopt) << texte;
}

TEST(PermissionsFichier, AbsentIllisibleOuCorrompuVautPasEncoreDemande) {
  test::DossierTemporaire dossier;
  EXPECT_TRUE(lire_decisions(dossier.chemin() / "absent.json").empty());
  test::ecrire_fichier(dossier.chemin() / "corrompu.json", R"({"notifications": {"https://orvane.fr": 1}})");
  EXPECT_TRUE(lire_decisions(dossier.chemin() / "corrompu.json").empty());
  // A folder where the file should be cannot be read as one.
  fs::create_directory(dossier.chemin() / "dossier.json");
  EXPECT_TRUE(lire_decisions(dossier.chemin() / "dossier.json").empty());
  // Trailing spaces are valid JSON, so it is the size, a little over 100 KiB, that gets this file
  // refused.
  test::ecrire_fichier(dossier.chemin() / "enorme.json",
                       R"({"notifications": {}})" + std::string(100 * 1024, ' '));
  EXPECT_TRUE(lire_decisions(dossier.chemin() / "enorme.json").empty());
}

TEST(PermissionsFichier, LEnregistrementRemplaceLeFichierEntierPourSonSeulProprietaire) {
  test::DossierTemporaire dossier;
  const fs::path fichier = dossier.chemin() / "donnees" / std::string(nom_fichier_permissions);
  // The old text is longer than the new one, so writing over it without truncating would leave a
  // tail, which the comparison of the full text below would catch.
  test::ecrire_fichier(fichier, "pas du JSON, et plus long que ce qui le remplacera " + std::string(500, 'x'));
  ::chmod(fichier.c_str(), 0644);

  const Decisions decisions{{"https://orvane.fr", Decision::refusee}};
  // The result converts to true on an error, so false means the decisions were saved.
  ASSERT_FALSE(enregistrer_decisions(fichier, decisions));
  EXPECT_EQ(lire_decisions(fichier), decisions);
  EXPECT_EQ(test::lire_fichier(fichier), serialiser_decisions(decisions));
  // The old file was set to 0644 above. Ending at 0600 shows that the new file does not inherit
  // the wider mode.
  EXPECT_EQ(fs::status(fichier).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(fichier.parent_path()), fs::directory_iterator()), 1);
}

TEST(PermissionsFichier, UnDossierManquantEstCreePourSonSeulProprietaire) {
  test::DossierTemporaire dossier;
  const fs::path fichier = dossier.chemin() / "nouveau" / "permissions.json";
  const Decisions decisions{{"https://orvane.fr", Decision::autorisee}};
  ASSERT_FALSE(enregistrer_decisions(fichier, decisions));
  EXPECT_EQ(lire_decisions(fichier), decisions);
  // The folder that gets created is closed to others as well, with mode 0700.
  EXPECT_EQ(fs::status(fichier.parent_path()).permissions(), fs::perms::owner_all);
}

TEST(PermissionsFichier, UnEchecDEcritureLaisseLAncienFichier) {
  test::DossierTemporaire dossier;
  // The target is a folder: the rename over it fails, the temporary file goes.
  const fs::path cible = dossier.chemin() / "permissions.json";
  // The inner folder keeps the target from being empty, and a file cannot be renamed over a
  // directory.
  fs::create_directories(cible / "plein");
  EXPECT_TRUE(enregistrer_decisions(cible, {{"https://orvane.fr", Decision::autorisee}}));
  EXPECT_TRUE(fs::is_directory(cible / "plein"));
  // The count of one is the target itself, so no temporary file remains after the failure.
  EXPECT_EQ(std::distance(fs::directory_iterator(dossier.chemin()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace orvane::programme
