#include <gtest/gtest.h>

#include "update/archive.hpp"
#include "update/installation.hpp"
#include "update/paquet.hpp"

namespace orvane::maj {
namespace {

TEST(CheminDuPaquet, BundleFolderOrExecutableDirectory) {
  struct Cas {
    const char* executable;
    std::optional<std::filesystem::path> paquet;
  };
  const Cas cas[] = {
      {"/Applications/Orvane.app/Contents/MacOS/Orvane", "/Applications/Orvane.app"},
      {"/usr/lib/orvane/orvane", "/usr/lib/orvane"},
      {"/opt/x/Contents/MacOS/sub/orvane", "/opt/x/Contents"},  // the text anywhere, two levels up
      {"/Contents/MacOS/orvane", "/"},
      {"Contents/MacOS/orvane", std::nullopt},
      {"orvane", std::nullopt},
      {"/orvane", "/"},
  };
  for (const auto& c : cas) EXPECT_EQ(chemin_du_paquet(c.executable), c.paquet) << c.executable;
}

TEST(NomVersionPrecedente, KeepsTheExtension) {
  EXPECT_EQ(nom_version_precedente("/Applications/Orvane.app"), "Orvane (previous version).app");
  EXPECT_EQ(nom_version_precedente("/usr/lib/orvane"), "orvane (previous version)");
  EXPECT_EQ(nom_version_precedente("/opt/orvane-1.2"), "orvane-1 (previous version).2");
}

TEST(ComposantsDeDestination, DropsTheFirstAndRefusesEscapes) {
  using V = std::vector<std::string>;
  struct Cas {
    const char* chemin;
    std::optional<V> composants;
  };
  const Cas cas[] = {
      {"Orvane.app/", V{}},
      {"Orvane.app", V{}},
      {"Orvane.app/Contents/MacOS/Orvane", V{"Contents", "MacOS", "Orvane"}},
      {"./bin/orvane", V{"bin", "orvane"}},
      {"top//a/./b/", V{"a", "b"}},
      {".", V{}},
      {"top/a/../b", std::nullopt},
      {"../x", std::nullopt},
      {"top/..", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"", std::nullopt},
      {"top/...", V{"..."}},
  };
  for (const auto& c : cas) EXPECT_EQ(composants_de_destination(c.chemin), c.composants) << c.chemin;
}

}  // namespace
}  // namespace orvane::maj
