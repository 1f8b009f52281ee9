/*
 * Checks replacing a file as a whole and reading one back under a size limit, in a temporary
 * folder. Both functions return something that tests true on error, so ASSERT_FALSE and
 * EXPECT_FALSE mean success here.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/fichiers.hpp"
#include "systeme/fichiers.hpp"

namespace orvane::systeme {
namespace {

namespace fs = std::filesystem;

std::size_t entrees(const fs::path& dossier) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dossier), fs::directory_iterator()));
}

unsigned mode_de(const fs::path& chemin) {
  struct stat s {};
  EXPECT_EQ(::stat(chemin.c_str(), &s), 0) << chemin;
  // The mask drops the file type bits and keeps the permissions.
  return s.st_mode & 0777;
}

TEST(RemplacerFichier, EcritToutDansUnDossierCreeEtRemplaceSansReste) {
  test::DossierTemporaire d;
  const fs::path chemin = d.chemin() / "donnees" / "com.exemple" / "choix.ini";
  ASSERT_FALSE(remplacer_fichier(chemin, "[a]\nb=1\n", 0600));
  EXPECT_EQ(test::lire_fichier(chemin), "[a]\nb=1\n");
  EXPECT_EQ(mode_de(chemin), 0600u);
  // The missing folders are created, and the one holding the file is open to its owner only.
  EXPECT_EQ(mode_de(chemin.parent_path()), 0700u);

  // Five bytes replace eight: a tail of the old content would show if the file were overwritten in
  // place without being cut.
  ASSERT_FALSE(remplacer_fichier(chemin, "court", 0600));
  std::string lu;
  ASSERT_FALSE(lire_fichier(chemin, 64, lu));
  EXPECT_EQ(lu, "court");
  EXPECT_EQ(entrees(chemin.parent_path()), 1u) << "un fichier temporaire est resté";
}

TEST(RemplacerFichier, UnEchecNeToucheARien) {
  test::DossierTemporaire d;
  const fs::path fichier = d.chemin() / "occupe";
  test::ecrire_fichier(fichier, "garde");
  // Its folder is a file: nothing can be written, the file stays as it was.
  EXPECT_TRUE(remplacer_fichier(fichier / "choix.ini", "x", 0600));
  EXPECT_EQ(test::lire_fichier(fichier), "garde");
  EXPECT_EQ(entrees(d.chemin()), 1u);
}

TEST(LireFichier, AbsentTropGrandOuPasUnFichierEstUneErreur) {
  test::DossierTemporaire d;
  test::ecrire_fichier(d.chemin() / "dix", "0123456789");
  std::string lu;
  // The limit is inclusive: ten bytes pass with 10 and fail with 9.
  EXPECT_FALSE(lire_fichier(d.chemin() / "dix", 10, lu));
  EXPECT_EQ(lu, "0123456789");
  EXPECT_TRUE(lire_fichier(d.chemin() / "dix", 9, lu));
  // A refused read also empties the text left by the previous one.
  EXPECT_EQ(lu, "");
  EXPECT_TRUE(lire_fichier(d.chemin() / "absent", 10, lu));
  EXPECT_TRUE(lire_fichier(d.chemin(), 10, lu));
  test::ecrire_fichier(d.chemin() / "vide", "");
  // An empty file is a valid result, so only the return value tells it from a failure.
  EXPECT_FALSE(lire_fichier(d.chemin() / "vide", 10, lu));
  EXPECT_EQ(lu, "");
}

}  // namespace
}  // namespace orvane::systeme
