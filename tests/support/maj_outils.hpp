#pragma once
// Real peers for the update tests: the test CA, the loopback HTTPS site and
// minisign.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "support/fichiers.hpp"
#include "support/processus.hpp"

namespace orvane::test {

std::string base64(std::string_view octets);

// A test CA and a certificate for "localhost" it signed, made by
// outils/autorite.py.
struct Autorite {
  std::filesystem::path ca, certificat, cle;
};
// The CA the process trusts as a system one: the tests that use it run under
// outils/confiance (ctest does that), which puts the bundle of the CA
// made in $ORVANE_AUTORITE in place of the system one.
const Autorite& autorite();
// Another one, which nothing trusts.
const Autorite& autorite_inconnue();

// The loopback site of outils/site_local.py serving a table of routes, with a
// certificate of `a`, and its plain HTTP twin.
class ServeurTest {
 public:
  explicit ServeurTest(const nlohmann::json& routes = nlohmann::json::object(),
                       const Autorite& a = autorite());
  ~ServeurTest();
  ServeurTest(const ServeurTest&) = delete;
  ServeurTest& operator=(const ServeurTest&) = delete;

  void routes(const nlohmann::json& routes);
  std::string adresse(std::string_view chemin) const;       // https://localhost:PORT + chemin
  std::string adresse_http(std::string_view chemin) const;  // http://localhost:PORT + chemin
  int port() const { return port_; }
  // The requests received, oldest first: {"path": ..., "headers": {...}}.
  std::vector<nlohmann::json> requetes() const;

 private:
  DossierTemporaire dossier_;
  int pid_ = -1;
  int entree_ = -1;
  int port_ = 0;
  int port_http_ = 0;
};

// A loopback port on which nothing listens.
int port_ferme();

// A minisign key pair made by the minisign program.
class Minisign {
 public:
  Minisign();
  // Base64 of the public key file, as the "pubkey" setting holds it.
  std::string cle_publique() const;
  // Base64 of the signature file of `fichier`: prehashed ("ED") by default,
  // legacy ("Ed") when asked.
  std::string signer(const std::filesystem::path& fichier, const std::string& commentaire = "horodatage:1",
                     bool ancien = false) const;
  const std::filesystem::path& dossier() const { return dossier_.chemin(); }

 private:
  DossierTemporaire dossier_;
};

}  // namespace orvane::test
