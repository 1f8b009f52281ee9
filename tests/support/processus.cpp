/*
 * Starts programs through systeme::lancer and, in executer and terminer, waits for them with
 * systeme::attendre. lancer_vers and executer both go through lancer, then close their own copy of
 * the descriptor handed to the child.
 */
#include "support/processus.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace orvane::test {

int lancer(const std::vector<std::string>& arguments, int entree, int sortie, int erreurs) {
  if (arguments.empty()) return -1;
  systeme::Lancement l;
  l.programme = arguments.front();
  l.arguments.assign(arguments.begin() + 1, arguments.end());
  l.entree = entree;
  l.sortie = sortie;
  l.erreurs = erreurs;
  int pid = -1;
  return systeme::lancer(l, pid) ? -1 : pid;
}

int lancer_vers(const std::filesystem::path& fichier, const std::vector<std::string>& arguments) {
  const int fd = open(fichier.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  const int pid = lancer(arguments, systeme::flux_nul, fd, systeme::flux_nul);
  close(fd);
  return pid;
}

int executer(const std::vector<std::string>& arguments, std::string* sortie, int erreurs) {
  int tube[2];
  if (pipe2(tube, O_CLOEXEC) != 0) return -1;
  const int pid = lancer(arguments, systeme::flux_nul, tube[1], erreurs);
  // While this process held a write end, the loop below would never see the end of the output.
  close(tube[1]);
  std::string texte;
  char tampon[4096];
  // Drained before waiting for the exit, since a child facing a full pipe would block and never
  // end.
  for (ssize_t n; pid > 0 && (n = read(tube[0], tampon, sizeof tampon)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    texte.append(tampon, static_cast<std::size_t>(n));
  }
  close(tube[0]);
  if (pid < 0) return -1;
  if (sortie) *sortie = std::move(texte);
  return systeme::attendre(pid);
}

void terminer(int pid) {
  // kill with 0 or -1 would signal a whole set of processes, so the -1 of a failed lancer stops
  // here.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  systeme::attendre(pid);
}

}  // namespace orvane::test
