#include "systeme/processus.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

namespace orvane::systeme {

namespace {

std::error_code derniere_erreur() {
  return {errno, std::system_category()};
}

using Horloge = std::chrono::steady_clock;

int restant(Horloge::time_point limite) {
  const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Horloge::now());
  return reste.count() < 0 ? 0 : static_cast<int>(reste.count());
}

// In the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void devenir(const char* programme, char* const* argv, int sortie,
                          const std::optional<Identite>& identite) {
  setpgid(0, 0);
  const int vide = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (vide < 0 || dup2(vide, STDIN_FILENO) < 0 || dup2(sortie, STDOUT_FILENO) < 0 ||
      dup2(vide, STDERR_FILENO) < 0 || chdir("/") != 0) {
    _exit(127);
  }
  if (identite && (setgroups(0, nullptr) != 0 || setgid(identite->gid) != 0 || setuid(identite->uid) != 0 ||
                   setuid(0) == 0)) {
    _exit(127);
  }
  char* const environnement[] = {nullptr};
  execve(programme, argv, environnement);
  _exit(127);
}

void tuer(pid_t pid) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
}

}  // namespace

std::optional<Identite> identite_sans_privileges() {
  // Not the user's own uid when another is at hand: the user's processes
  // could trace a program running under it.
  passwd entree{};
  passwd* trouve = nullptr;
  std::string tampon(16384, '\0');
  if (getpwnam_r("nobody", &entree, tampon.data(), tampon.size(), &trouve) == 0 && trouve != nullptr) {
    return Identite{trouve->pw_uid, trouve->pw_gid};
  }
  const char* texte = std::getenv("PKEXEC_UID");
  if (texte == nullptr || *texte == '\0') return std::nullopt;
  char* fin = nullptr;
  const unsigned long uid = std::strtoul(texte, &fin, 10);
  if (*fin != '\0' || uid == 0) return std::nullopt;
  if (getpwuid_r(static_cast<uid_t>(uid), &entree, tampon.data(), tampon.size(), &trouve) != 0 ||
      trouve == nullptr) {
    return std::nullopt;
  }
  return Identite{trouve->pw_uid, trouve->pw_gid};
}

std::error_code executer_borne(const std::filesystem::path& programme, const std::vector<std::string>& arguments,
                               const std::optional<Identite>& identite, std::chrono::milliseconds delai,
                               std::size_t taille_max, std::string& sortie, int& code) {
  sortie.clear();
  code = -1;
  const Horloge::time_point limite = Horloge::now() + delai;
  std::vector<std::string> copies{programme.string()};
  copies.insert(copies.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int tube[2];
  if (pipe2(tube, O_CLOEXEC) != 0) return derniere_erreur();
  const pid_t pid = fork();
  if (pid < 0) {
    const auto e = derniere_erreur();
    close(tube[0]);
    close(tube[1]);
    return e;
  }
  if (pid == 0) devenir(argv[0], argv.data(), tube[1], identite);
  close(tube[1]);

  std::error_code erreur;
  char tampon[4096];
  for (;;) {
    pollfd attente{tube[0], POLLIN, 0};
    const int pret = poll(&attente, 1, restant(limite));
    if (pret < 0 && errno == EINTR) continue;
    if (pret <= 0) {
      erreur = pret == 0 ? std::make_error_code(std::errc::timed_out) : derniere_erreur();
      break;
    }
    const ssize_t lus = read(tube[0], tampon, sizeof tampon);
    if (lus < 0 && errno == EINTR) continue;
    if (lus <= 0) break;
    if (sortie.size() + static_cast<std::size_t>(lus) > taille_max) {
      erreur = std::make_error_code(std::errc::file_too_large);
      break;
    }
    sortie.append(tampon, static_cast<std::size_t>(lus));
  }
  close(tube[0]);
  if (erreur) tuer(pid);

  // Its output is closed: wait for its end, still within the time given.
  int etat = 0;
  for (;;) {
    const pid_t fini = waitpid(pid, &etat, erreur ? 0 : WNOHANG);
    if (fini == pid) break;
    if (fini < 0 && errno == EINTR) continue;
    if (fini < 0) return erreur ? erreur : derniere_erreur();
    if (restant(limite) == 0) {
      erreur = std::make_error_code(std::errc::timed_out);
      tuer(pid);
      continue;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (erreur) return erreur;
  code = WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
  return {};
}

}  // namespace orvane::systeme
