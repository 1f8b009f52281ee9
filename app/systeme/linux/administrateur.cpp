#include "systeme/administrateur.hpp"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace orvane::systeme {

namespace {

// Feeds the bytes to the program. A socket rather than a pipe: a program that
// stops reading gives EPIPE here instead of a SIGPIPE to the whole process.
void envoyer(int prise, std::span<const unsigned char> octets) {
  while (!octets.empty()) {
    const ssize_t envoyes = send(prise, octets.data(), octets.size(), MSG_NOSIGNAL);
    if (envoyes < 0) {
      if (errno == EINTR) continue;
      break;
    }
    octets = octets.subspan(static_cast<std::size_t>(envoyes));
  }
  shutdown(prise, SHUT_WR);
  close(prise);
}

}  // namespace

// polkit's pkexec shows the desktop's authentication prompt, then runs the
// program as root under the action whose exec.path names it; it exits with 126
// or 127 when the prompt is dismissed or the password refused.
bool executer_en_administrateur(const std::filesystem::path& programme, const std::vector<std::string>& arguments,
                                std::span<const unsigned char> entree) {
  int prises[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, prises) != 0) return false;
  std::vector<char*> argv{const_cast<char*>("pkexec"), const_cast<char*>(programme.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, prises[1], STDIN_FILENO);
  pid_t pid = 0;
  const int lance = posix_spawnp(&pid, "pkexec", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(prises[1]);
  if (lance != 0) {
    close(prises[0]);
    return false;
  }
  std::thread envoi(envoyer, prises[0], entree);
  int statut = 0;
  pid_t fini = 0;
  while ((fini = waitpid(pid, &statut, 0)) < 0 && errno == EINTR) {
  }
  envoi.join();
  return fini == pid && WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

}  // namespace orvane::systeme
