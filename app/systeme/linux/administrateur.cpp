#include "systeme/administrateur.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "systeme/processus.hpp"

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
bool executer_en_administrateur(const std::filesystem::path& programme,
                                const std::vector<std::string>& arguments,
                                std::span<const unsigned char> entree) {
  int prises[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, prises) != 0) return false;
  Lancement lancement;
  lancement.programme = "pkexec";
  lancement.arguments = {programme.string()};
  lancement.arguments.insert(lancement.arguments.end(), arguments.begin(), arguments.end());
  lancement.entree = prises[1];
  int pid = -1;
  const std::error_code lance = lancer(lancement, pid);
  close(prises[1]);
  if (lance) {
    close(prises[0]);
    return false;
  }
  std::thread envoi(envoyer, prises[0], entree);
  const int code = attendre(pid);
  envoi.join();
  return code == 0;
}

}  // namespace orvane::systeme
