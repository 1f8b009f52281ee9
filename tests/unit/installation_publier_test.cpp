#include <nlohmann/json.hpp>
#include <regex>

#include "support/installation_outils.hpp"
#include "update/installation.hpp"

namespace orvane::test {
namespace {

class Publier : public Bac {
 protected:
  std::string publier(const std::string& options) {
    return std::string(ORVANE_SOURCE_DIR) + "/scripts/publier " + options + " 2>/dev/null >/dev/null";
  }
};

TEST_F(Publier, ArchiveSignatureAndManifestAgree) {
  const fs::path cle = racine / "key", publique = racine / "key.pub", sortie = racine / "out";
  ASSERT_EQ(executer("minisign -G -W -p " + mot(publique) + " -s " + mot(cle) + " >/dev/null"), 0);
  const fs::path source = nouvelle_version("orvane");
  ASSERT_EQ(executer(publier("--application " + mot(source) + " --version 0.4.0-beta.1+7 --cle " + mot(cle) +
                             " --plateforme linux-x86_64-app --adresse https://orvane.test/telechargements/ "
                             "--notes 'Corrections' --sortie " +
                             mot(sortie))),
            0);

  const std::string nom = "orvane-0.4.0-beta.1+7-linux-x86_64-app.tar.gz";
  const fs::path archive = sortie / nom;
  const fs::path trace = racine / "verified";
  ASSERT_EQ(executer("minisign -V -p " + mot(publique) + " -m " + mot(archive) + " > " + mot(trace)), 0);
  EXPECT_NE(lire_fichier(trace).find("\tversion:0.4.0-beta.1+7"), std::string::npos) << lire_fichier(trace);

  const auto manifeste = nlohmann::json::parse(lire_fichier(sortie / "mises-a-jour.json"));
  EXPECT_EQ(manifeste["version"], "0.4.0-beta.1+7");
  EXPECT_EQ(manifeste["notes"], "Corrections");
  EXPECT_TRUE(std::regex_match(manifeste["pub_date"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
  ASSERT_EQ(manifeste["platforms"].size(), 1u);
  const auto& entree = manifeste["platforms"]["linux-x86_64-app"];
  EXPECT_EQ(entree["url"],
            "https://orvane.test/telechargements/orvane-0.4.0-beta.1%2B7-linux-x86_64-app.tar.gz");

  // The signature field is the .minisig file itself, in Base64.
  const fs::path decodee = racine / "decoded.minisig";
  ecrire_fichier(racine / "signature.b64", entree["signature"].get<std::string>());
  ASSERT_EQ(executer("base64 -d " + mot(racine / "signature.b64") + " > " + mot(decodee)), 0);
  EXPECT_EQ(lire_fichier(decodee), lire_fichier(sortie / (nom + ".minisig")));

  // What the program receives installs as the published directory.
  ASSERT_TRUE(maj::installer(paquet, {lire_octets(archive)}, *effets));
  EXPECT_EQ(instantane(paquet), instantane(source));
}

TEST_F(Publier, RefusesBadInput) {
  const fs::path cle = racine / "key", sortie = racine / "out";
  ASSERT_EQ(executer("minisign -G -W -p " + mot(racine / "key.pub") + " -s " + mot(cle) + " >/dev/null"), 0);
  const fs::path source = nouvelle_version("orvane");
  const std::string base = " --cle " + mot(cle) + " --adresse https://orvane.test --sortie " + mot(sortie);
  for (const std::string& options : {
           "--application " + mot(source) + " --version 0.4" + base,
           "--application " + mot(racine / "missing") + " --version 0.4.0" + base,
           "--application " + mot(source) + " --version 0.4.0 --cle " + mot(racine / "nokey") +
               " --adresse https://orvane.test --sortie " + mot(sortie),
           "--application " + mot(source) + " --version 0.4.0" + base + " --adresse file:///tmp",
       }) {
    EXPECT_NE(executer(publier(options)), 0) << options;
    EXPECT_FALSE(fs::exists(sortie)) << options;
  }
  EXPECT_EQ(executer(std::string(ORVANE_SOURCE_DIR) + "/scripts/publier --help > /dev/null"), 0);
}

}  // namespace
}  // namespace orvane::test
