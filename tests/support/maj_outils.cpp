#include "support/maj_outils.hpp"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace orvane::test {
namespace fs = std::filesystem;

namespace {

// Starts a program with pipes on the requested ends; returns its pid.
pid_t lancer(const std::vector<std::string>& arguments, int* entree, int* sortie) {
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int tube_entree[2] = {-1, -1}, tube_sortie[2] = {-1, -1};
  if (entree && pipe2(tube_entree, O_CLOEXEC) != 0) return -1;
  if (sortie && pipe2(tube_sortie, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (entree)
    posix_spawn_file_actions_adddup2(&actions, tube_entree[0], 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (sortie) posix_spawn_file_actions_adddup2(&actions, tube_sortie[1], 1);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (entree) {
    close(tube_entree[0]);
    *entree = tube_entree[1];
  }
  if (sortie) {
    close(tube_sortie[1]);
    *sortie = tube_sortie[0];
  }
  return pid;
}

int attendre(pid_t pid) {
  int statut = 0;
  while (waitpid(pid, &statut, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
}

// Reads one line (without its "\n") from a descriptor.
std::string lire_ligne(int fd) {
  std::string ligne;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') ligne += c;
  return ligne;
}

void exiger(int statut, const char* quoi) {
  if (statut != 0) throw std::runtime_error(std::string(quoi) + " a échoué");
}

}  // namespace

int executer(const std::vector<std::string>& arguments, std::string* sortie) {
  int fd = -1;
  pid_t pid = lancer(arguments, nullptr, &fd);
  if (pid < 0) return -1;
  std::string texte;
  char tampon[4096];
  for (ssize_t n; (n = read(fd, tampon, sizeof tampon)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    texte.append(tampon, static_cast<std::size_t>(n));
  }
  close(fd);
  if (sortie) *sortie = std::move(texte);
  return attendre(pid);
}

std::string base64(std::string_view octets) {
  if (sodium_init() < 0) throw std::runtime_error("sodium_init");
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
  exiger(executer({"python3", std::string(ORVANE_SOURCE_DIR) + "/tests/support/autorite.py", d.string(), "--nom",
                   nom, "--hote", "localhost"},
                  nullptr),
         "autorite.py");
  return {d / "ca.pem", d / "serveur.pem", d / "serveur.key"};
}

}  // namespace

const Autorite& autorite() {
  static const Autorite a = [] {
    const char* dossier = std::getenv("ORVANE_AUTORITE");
    if (dossier == nullptr || *dossier == '\0')
      throw std::runtime_error("ORVANE_AUTORITE ne nomme aucune autorité de confiance: lancer ce test par ctest");
    const fs::path d = dossier;
    return Autorite{d / "ca.pem", d / "serveur.pem", d / "serveur.key"};
  }();
  return a;
}

const Autorite& autorite_inconnue() {
  static DossierTemporaire dossier;
  static const Autorite a = fabriquer_autorite(dossier.chemin(), "Orvane untrusted CA");
  return a;
}

ServeurTest::ServeurTest(const nlohmann::json& r, const Autorite& a) {
  routes(r);
  int sortie = -1;
  pid_ = lancer({"python3", std::string(ORVANE_SOURCE_DIR) + "/tests/support/site_de_test.py", "--cert",
                 a.certificat.string(), "--key", a.cle.string(), "--routes",
                 (dossier_.chemin() / "routes.json").string(), "--journal",
                 (dossier_.chemin() / "journal.jsonl").string(), "--http"},
                &entree_, &sortie);
  if (pid_ < 0) throw std::runtime_error("python3 introuvable");
  port_ = std::atoi(lire_ligne(sortie).c_str());
  port_http_ = std::atoi(lire_ligne(sortie).c_str());
  close(sortie);
  if (port_ <= 0 || port_http_ <= 0) throw std::runtime_error("le serveur de test n'a pas démarré");
}

ServeurTest::~ServeurTest() {
  close(entree_);  // the server ends when its input closes
  attendre(pid_);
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
  for (std::string ligne; std::getline(lignes, ligne);) resultat.push_back(nlohmann::json::parse(ligne));
  return resultat;
}

int port_ferme() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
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
  exiger(executer({"minisign", "-G", "-W", "-p", (d / "cle.pub").string(), "-s", (d / "cle.sec").string()}),
         "minisign -G");
}

std::string Minisign::cle_publique() const {
  return base64(lire_fichier(dossier_.chemin() / "cle.pub"));
}

std::string Minisign::signer(const fs::path& fichier, const std::string& commentaire, bool ancien) const {
  const fs::path sig = dossier_.chemin() / "signature.minisig";
  std::vector<std::string> arguments = {
      "minisign",   "-S", "-s",       (dossier_.chemin() / "cle.sec").string(), "-m", fichier.string(), "-x",
      sig.string(), "-t", commentaire};
  if (ancien) arguments.push_back("-l");
  exiger(executer(arguments), "minisign -S");
  return base64(lire_fichier(sig));
}

}  // namespace orvane::test
