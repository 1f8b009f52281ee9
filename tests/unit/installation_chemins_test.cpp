/*
 * Checks the path and version rules the installation relies on, mostly as tables of input and
 * expected result. They cover finding the bundle from the executable, recognising a file of the
 * installed Debian package, writing a version in Debian form, naming the application set aside,
 * and turning an archive entry into a destination. Only the package lookup touches the disk, in a
 * directory it clears before and after.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "systeme/paquet_debian.hpp"
#include "maj/archive.hpp"
#include "maj/installation.hpp"
#include "maj/installation_paquet_debian.hpp"
#include "maj/paquet.hpp"

namespace orvane::maj {
namespace {

// Normally the executable's directory is the bundle. With /Contents/MacOS/ in the path it is two
// levels above that directory: /opt/x/Contents/MacOS/sub gives /opt/x/Contents. A bare name or a
// relative path of that form gives nothing.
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

// The package database lists a package's paths one a line.
TEST(PaquetDebian, FileOfTheInstalledPackage) {
  const auto base = std::filesystem::path(testing::TempDir()) / "dpkg-paquet-debian";
  // A run cut short may have left the directory behind, and the first check needs it absent.
  std::filesystem::remove_all(base);
  EXPECT_FALSE(systeme::fichier_du_paquet_debian("/usr/lib/orvane/orvane", "orvane", base)) << "no database";
  std::filesystem::create_directories(base / "info");
  std::ofstream(base / "info" / "orvane.list") << "/.\n/usr\n/usr/lib/orvane\n/usr/lib/orvane/orvane\n";
  EXPECT_TRUE(systeme::fichier_du_paquet_debian("/usr/lib/orvane/orvane", "orvane", base));
  EXPECT_FALSE(systeme::fichier_du_paquet_debian("/usr/lib/orvane/orvane", "autre", base)) << "another package";
  EXPECT_FALSE(systeme::fichier_du_paquet_debian("/home/m/.local/lib/orvane/orvane", "orvane", base));
  EXPECT_FALSE(systeme::fichier_du_paquet_debian("/usr/lib/orvane/orv", "orvane", base)) << "a prefix only";
  std::filesystem::remove_all(base);
}

// Only the first hyphen becomes a tilde, which Debian sorts before the end of the string:
// 0.4.0~beta.1 is older than 0.4.0. The hyphen in rc-2 stays.
TEST(PaquetDebian, VersionInDebianForm) {
  EXPECT_EQ(version_debian("0.3.4"), "0.3.4");
  EXPECT_EQ(version_debian("0.4.0-beta.1"), "0.4.0~beta.1");
  EXPECT_EQ(version_debian("0.4.0-rc-2+build.7"), "0.4.0~rc-2+build.7");
}

// The suffix goes before the last dot, even when what follows is no real extension, as with
// orvane-1.2.
TEST(NomVersionPrecedente, KeepsTheExtension) {
  EXPECT_EQ(nom_version_precedente("/Applications/Orvane.app"), "Orvane (previous version).app");
  EXPECT_EQ(nom_version_precedente("/usr/lib/orvane"), "orvane (previous version)");
  EXPECT_EQ(nom_version_precedente("/opt/orvane-1.2"), "orvane-1 (previous version).2");
}

// An empty list means the top directory itself; no value means the entry is refused. A leading "."
// counts as the dropped first component, so ./bin/orvane keeps bin. Any ".." is refused, even in
// top/a/../b, which would stay inside, but "..." is an ordinary name.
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
