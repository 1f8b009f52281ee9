#include "systeme/ouvrir.hpp"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

extern char** environ;

namespace orvane::systeme {

// xdg-open takes one operand and no "--"; an argument beginning with "-" would
// be read as an option. Serialised http, https, mailto and file URLs never
// begin with "-", so such an argument is refused rather than passed on.
void ouvrir_adresse(const std::string& adresse) {
  if (adresse.empty() || adresse.front() == '-') return;

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return;
  for (int fd : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  std::string programme = "xdg-open";
  std::string argument = adresse;
  char* argv[] = {programme.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int echec = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (echec != 0) return;

  // On a desktop xdg-open does not know, it runs the browser itself and only
  // returns when the browser closes: wait a moment for the usual quick hand-off,
  // then let a reaper thread wait so the window never freezes.
  auto fini = std::make_shared<std::promise<void>>();
  std::future<void> attente = fini->get_future();
  std::thread([pid, fini] {
    int statut = 0;
    while (waitpid(pid, &statut, 0) == -1 && errno == EINTR) {
    }
    fini->set_value();
  }).detach();
  attente.wait_for(std::chrono::seconds(2));
}

}  // namespace orvane::systeme
