/*
 * Builds the peers of the update tests out of real programs: python3 scripts for the certificates
 * and the local site, minisign for keys and signatures. The site is driven through files in its
 * temporary directory, routes.json written here and journal.jsonl read back, and through two
 * pipes: closing one ends the server, the other brings back its ports. A tool that exits with an
 * error, or a server that gives no ports, ends in a std::runtime_error.
 */
#include "support/maj_outils.hpp"

#include <fcntl.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace orvane::test {
namespace fs = std::filesystem;

namespace {

// Reads one line (without its "\n") from a descriptor.
std::string lire_ligne(int fd) {
  // Read byte by byte so that nothing past the newline leaves the pipe: the next call must still
  // find the second port there. End of input or an error also ends the line, which may then be
  // empty.
  std::string ligne;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') ligne += c;
  return ligne;
}

void exiger(int statut, const char* quoi) {
  if (statut != 0) throw std::runtime_error(std::string(quoi) + " a échoué");
}

}  // namespace

std::string base64(std::string_view octets) {
  if (sodium_init() < 0) throw std::runtime_error("sodium_init");
  // The encoded length counts a terminating NUL: 3 bytes give 5, cut to 4 characters below.
  std::string texte(sodium_base64_ENCODED_LEN(octets.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(texte.data(), texte.size(), reinterpret_cast<const unsigned char*>(octets.data()),
                    octets.size(), sodium_base64_VARIANT_ORIGINAL);
  texte.resize(texte.size() - 1);  // the terminating NUL
  return texte;
}

namespace {

// A CA named `nom` and a certificate for "localhost" it signed, in `d`, by
// the tests' one CA maker.
Autorite fabriquer_autorite(const fs::path& d, const std::string& nom) {
  exiger(executer({"python3", std::string(ORVANE_SOURCE_DIR) + "/outils/autorite.py", d.string(),
                   "--nom", nom, "--hote", "localhost"},
                  nullptr),
         "autorite.py");
  return {d / "ca.pem", d / "serveur.pem", d / "serveur.key"};
}

}  // namespace

const Autorite& autorite() {
  // Read from the environment on the first call that succeeds, then kept. A throw leaves the
  // static unset, so the next call tries again.
  static const Autorite a = [] {
    const char* dossier = std::getenv("ORVANE_AUTORITE");
    if (dossier == nullptr || *dossier == '\0')
      throw std::runtime_error(
          "ORVANE_AUTORITE ne nomme aucune autorité de confiance: lancer ce test par ctest");
    const fs::path d = dossier;
    return Autorite{d / "ca.pem", d / "serveur.pem", d / "serveur.key"};
  }();
  return a;
}

const Autorite& autorite_inconnue() {
  // Static like `a`, whose paths point into this directory.
  static DossierTemporaire dossier;
  static const Autorite a = fabriquer_autorite(dossier.chemin(), "Orvane untrusted CA");
  return a;
}

ServeurTest::ServeurTest(const nlohmann::json& r, const Autorite& a) {
  // Written before the launch, since the server is given this path on its command line.
  routes(r);
  // It reads its input until closed, and writes its ports on its output.
  int entree[2], sortie[2];
  // O_CLOEXEC keeps the parent's ends out of the child. If the server inherited the write end of
  // its own input, closing entree_ would never give it an end of file.
  if (pipe2(entree, O_CLOEXEC) != 0 || pipe2(sortie, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
  pid_ = lancer({"python3", std::string(ORVANE_SOURCE_DIR) + "/outils/site_local.py", "--cert",
                 a.certificat.string(), "--key", a.cle.string(), "--routes",
                 (dossier_.chemin() / "routes.json").string(), "--journal",
                 (dossier_.chemin() / "journal.jsonl").string(), "--http"},
                entree[0], sortie[1]);
  // The child has its own copies. If this process kept the write end of sortie, reading the ports
  // would block for ever when the server dies before printing them.
  close(entree[0]);
  close(sortie[1]);
  entree_ = entree[1];
  // The HTTPS port comes first, then the HTTP one. A missing line is empty, atoi makes it 0, and
  // the check below refuses it.
  port_ = std::atoi(lire_ligne(sortie[0]).c_str());
  port_http_ = std::atoi(lire_ligne(sortie[0]).c_str());
  close(sortie[0]);
  if (pid_ < 0) throw std::runtime_error("python3 introuvable");
  if (port_ <= 0 || port_http_ <= 0) throw std::runtime_error("le serveur de test n'a pas démarré");
}

ServeurTest::~ServeurTest() {
  // Closing has to come before the wait, which would otherwise last as long as the server waits
  // for its input.
  close(entree_);  // the server ends when its input closes
  systeme::attendre(pid_);
}

void ServeurTest::routes(const nlohmann::json& r) {
  ecrire_fichier(dossier_.chemin() / "routes.json", r.dump());
}

std::string ServeurTest::adresse(std::string_view chemin) const {
  return "https://localhost:" + std::to_string(port_) + std::string(chemin);
}

std::string ServeurTest::adresse_http(std::string_view chemin) const {
  return "http://localhost:" + std::to_string(port_http_) + std::string(chemin);
}

std::vector<nlohmann::json> ServeurTest::requetes() const {
  std::vector<nlohmann::json> resultat;
  std::istringstream lignes(lire_fichier(dossier_.chemin() / "journal.jsonl"));
  // The journal holds one JSON object per line; parse throws on a line that is not complete JSON.
  for (std::string ligne; std::getline(lignes, ligne);) resultat.push_back(nlohmann::json::parse(ligne));
  return resultat;
}

int port_ferme() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port asks the kernel to pick a free one, which getsockname reads back in network
  // byte order.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  close(s);
  return ntohs(a.sin_port);
}

Minisign::Minisign() {
  const fs::path d = dossier_.chemin();
  // -W makes a key without a password, so neither this call nor signer stops at a prompt.
  exiger(executer({"minisign", "-G", "-W", "-p", (d / "cle.pub").string(), "-s", (d / "cle.sec").string()}),
         "minisign -G");
}

std::string Minisign::cle_publique() const {
  return base64(lire_fichier(dossier_.chemin() / "cle.pub"));
}

std::string Minisign::signer(const fs::path& fichier, const std::string& commentaire, bool ancien) const {
  // Each call writes this same file, but its text is returned, so earlier signatures stay usable.
  const fs::path sig = dossier_.chemin() / "signature.minisig";
  std::vector<std::string> arguments = {
      "minisign",   "-S", "-s",       (dossier_.chemin() / "cle.sec").string(), "-m", fichier.string(), "-x",
      sig.string(), "-t", commentaire};
  if (ancien) arguments.push_back("-l");
  exiger(executer(arguments), "minisign -S");
  return base64(lire_fichier(sig));
}

}  // namespace orvane::test
