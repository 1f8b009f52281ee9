#include <cstdlib>

#include "support/installation_outils.hpp"
#include "maj/installation.hpp"

namespace orvane::test {
namespace {

class InstallationApplication : public Bac {};

// The entry point the update flow calls works on the real system, and a
// bundle the user may write to needs no helper.
TEST_F(InstallationApplication, SwapsWithoutTheHelper) {
  const auto archive = archive_tar(nouvelle_version());
  const char* avant = std::getenv("TMPDIR");
  const std::string ancien = avant != nullptr ? avant : "";
  setenv("TMPDIR", temporaire.c_str(), 1);
  fs::remove(paquet / maj::programme_racine);
  maj::MiseAJour mise_a_jour{.version_actuelle = "0.3.3",
                             .version = "0.4.0",
                             .date = {},
                             .notes = {},
                             .plateforme = "linux-x86_64-app",
                             .adresse = *url::Url::parse("https://example.org/"),
                             .signature = "not checked here",
                             .manifeste = {}};
  maj::Actualiseur actualiseur;
  actualiseur.paquet = paquet;
  auto resultat = maj::installer(mise_a_jour, actualiseur, archive);
  if (avant != nullptr) {
    setenv("TMPDIR", ancien.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  ASSERT_TRUE(resultat) << resultat.erreur().message;
  EXPECT_EQ(version_en_place(), "new");
  EXPECT_TRUE(fs::is_empty(temporaire));
}

}  // namespace
}  // namespace orvane::test
