#include <cstdlib>

#include "installation_outils.hpp"
#include "src/update/installation.hpp"
#include "support/shell_double.hpp"

namespace orvane::test {
namespace {

class InstallationApplication : public Bac {};

// The entry point the update flow calls works on the real system, and a
// bundle the user may write to never reaches the main thread.
TEST_F(InstallationApplication, SwapsWithoutTheMainThread) {
  const auto archive = archive_tar(nouvelle_version());
  const char* avant = std::getenv("TMPDIR");
  const std::string ancien = avant != nullptr ? avant : "";
  setenv("TMPDIR", temporaire.c_str(), 1);
  ApplicationDouble app;
  auto resultat = maj::installer(paquet, archive, app);
  if (avant != nullptr) {
    setenv("TMPDIR", ancien.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  ASSERT_TRUE(resultat) << resultat.erreur().message;
  EXPECT_EQ(version_en_place(), "new");
  EXPECT_TRUE(fs::is_empty(temporaire));
  for (const auto& operation : app.journal) EXPECT_NE(operation.nom, "sur_fil_principal");
}

}  // namespace
}  // namespace orvane::test
