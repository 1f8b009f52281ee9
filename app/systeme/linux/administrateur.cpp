#include "systeme/administrateur.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace orvane::systeme {

// polkit's pkexec shows the desktop's authentication prompt, then runs the
// command through the system shell as root; it exits with 126 or 127 when the
// prompt is dismissed or the password refused.
bool executer_en_administrateur(const std::string& commande) {
  const char* arguments[] = {"pkexec", "/bin/sh", "-c", commande.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, "/usr/bin/pkexec", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0) {
    return false;
  }
  int statut = 0;
  while (waitpid(pid, &statut, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

}  // namespace orvane::systeme
