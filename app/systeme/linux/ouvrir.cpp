#include "systeme/ouvrir.hpp"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace orvane::systeme {

namespace {

// xdg-open ends at once when it hands the address on, with a non-zero status
// when no handler exists or the handler failed. On a desktop it does not know,
// it runs the browser itself and only returns when the browser closes: an end
// this late says nothing about the hand-off.
constexpr auto delai_de_reponse = std::chrono::seconds(5);

}  // namespace

// xdg-open takes one operand and no "--"; an argument beginning with "-" would
// be read as an option. Serialised http, https, mailto and file URLs never
// begin with "-", so such an argument is refused rather than passed on.
void ouvrir_adresse(const std::string& adresse, std::function<void(bool)> fin) {
  auto finir = [&fin](bool pris) {
    if (fin) fin(pris);
  };
  if (adresse.empty() || adresse.front() == '-') return finir(false);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return finir(false);
  for (int fd : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  std::string programme = "xdg-open";
  std::string argument = adresse;
  char* argv[] = {programme.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int echec = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (echec != 0) return finir(false);

  // The caller never waits: a thread of its own collects the handler's end.
  std::thread([pid, fin = std::move(fin), debut = std::chrono::steady_clock::now()] {
    int statut = 0;
    pid_t fini = 0;
    while ((fini = waitpid(pid, &statut, 0)) == -1 && errno == EINTR) {
    }
    const bool tard = std::chrono::steady_clock::now() - debut >= delai_de_reponse;
    const bool reussi = fini == pid && WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
    if (fin) fin(reussi || tard);
  }).detach();
}

}  // namespace orvane::systeme
