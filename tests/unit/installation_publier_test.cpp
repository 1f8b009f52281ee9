/*
 * Runs scripts/publier as a child process and checks what it leaves in the output directory: an
 * archive, its .minisig file and a JSON manifest. The first test follows one release from its
 * source tree through signing and the manifest to maj::installer, so the script and the installer
 * must agree on the format. The second gives it bad options and expects a non-zero result and no
 * output directory.
 */
#include <nlohmann/json.hpp>
#include <regex>

#include "support/installation_outils.hpp"
#include "maj/installation.hpp"

namespace orvane::test {
namespace {

class Publier : public Bac {
 protected:
  // Takes the options by value because the script's path has to go in front of them, as the
  // program to run.
  static int publier(std::vector<std::string> options) {
    options.insert(options.begin(), std::string(ORVANE_SOURCE_DIR) + "/scripts/publier");
    return executer(options, nullptr, systeme::flux_nul);
  }
  // A minisign key pair: key and key.pub.
  fs::path cle() {
    // -W leaves the secret key without a password, so nothing prompts for one. minisign refuses to
    // overwrite an existing secret key, so call this once per racine.
    const fs::path cle = racine / "key";
    EXPECT_EQ(executer({"minisign", "-G", "-W", "-p", (racine / "key.pub").string(), "-s", cle.string()}), 0);
    return cle;
  }
};

TEST_F(Publier, ArchiveSignatureAndManifestAgree) {
  // The qualified name is needed: the new local cle already hides the method within its own
  // initialiser.
  const fs::path cle = Publier::cle(), sortie = racine / "out";
  const fs::path source = nouvelle_version("orvane");
  ASSERT_EQ(publier({"--application", source.string(), "--version", "0.4.0-beta.1+7", "--cle", cle.string(),
                     "--plateforme", "linux-x86_64-app", "--adresse", "https://orvane.test/telechargements/",
                     "--notes", "Corrections", "--sortie", sortie.string()}),
            0);

  const std::string nom = "orvane-0.4.0-beta.1+7-linux-x86_64-app.tar.gz";
  const fs::path archive = sortie / nom;
  std::string trace;
  ASSERT_EQ(executer({"minisign", "-V", "-p", (racine / "key.pub").string(), "-m", archive.string()}, &trace),
            0);
  // The version sits in the trusted comment, which the signature covers. The leading tab shows
  // that it is a field of its own after another one.
  EXPECT_NE(trace.find("\tversion:0.4.0-beta.1+7"), std::string::npos) << trace;

  const auto manifeste = nlohmann::json::parse(lire_fichier(sortie / "mises-a-jour.json"));
  EXPECT_EQ(manifeste["version"], "0.4.0-beta.1+7");
  EXPECT_EQ(manifeste["notes"], "Corrections");
  // regex_match must consume the whole string, so fractions of a second or an offset other than Z
  // would fail.
  EXPECT_TRUE(std::regex_match(manifeste["pub_date"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
  ASSERT_EQ(manifeste["platforms"].size(), 1u);
  const auto& entree = manifeste["platforms"]["linux-x86_64-app"];
  // The plus sign becomes %2B in the URL, while the file on disk keeps it as it is.
  EXPECT_EQ(entree["url"],
            "https://orvane.test/telechargements/orvane-0.4.0-beta.1%2B7-linux-x86_64-app.tar.gz");

  // The signature field is the .minisig file itself, in Base64.
  std::string decodee;
  ecrire_fichier(racine / "signature.b64", entree["signature"].get<std::string>());
  ASSERT_EQ(executer({"base64", "-d", (racine / "signature.b64").string()}, &decodee), 0);
  EXPECT_EQ(decodee, lire_fichier(sortie / (nom + ".minisig")));

  // What the program receives installs as the published directory.
  ASSERT_TRUE(maj::installer(paquet, {lire_octets(archive)}, *effets));
  EXPECT_EQ(instantane(paquet), instantane(source));
}

TEST_F(Publier, RefusesBadInput) {
  const fs::path cle = Publier::cle(), sortie = racine / "out";
  const fs::path source = nouvelle_version("orvane");
  const std::vector<std::string> base = {"--cle",    cle.string(),   "--adresse", "https://orvane.test",
                                         "--sortie", sortie.string()};
  // The options around the common ones, in this order: the last of a repeated option counts.
  auto autour = [&](std::vector<std::string> avant, const std::vector<std::string>& apres = {}) {
    avant.insert(avant.end(), base.begin(), base.end());
    avant.insert(avant.end(), apres.begin(), apres.end());
    return avant;
  };
  // One fault per set: a version with two numbers, a missing application, a missing key, and a
  // file: address that comes last and so replaces the https one from base.
  for (const auto& options : {
           autour({"--application", source.string(), "--version", "0.4"}),
           autour({"--application", (racine / "missing").string(), "--version", "0.4.0"}),
           std::vector<std::string>{"--application", source.string(), "--version", "0.4.0", "--cle",
                                    (racine / "nokey").string(), "--adresse", "https://orvane.test",
                                    "--sortie", sortie.string()},
           autour({"--application", source.string(), "--version", "0.4.0"}, {"--adresse", "file:///tmp"}),
       }) {
    std::string ligne;
    for (const auto& o : options) ligne += o + " ";
    EXPECT_NE(publier(options), 0) << ligne;
    // The sets share sortie, so a directory left behind by one would also fail those after it.
    EXPECT_FALSE(fs::exists(sortie)) << ligne;
  }
  EXPECT_EQ(publier({"--help"}), 0);
}

}  // namespace
}  // namespace orvane::test
