/*
 * Starts child processes with fork and execve and collects their ends. The parent resolves the
 * program and builds its arguments, then the child sets its directory, streams and identity before
 * the exec. The two functions that capture output start the child on a pipe, drain that pipe, then
 * reap the child. A process started here stays a zombie until it is waited for, so a caller that
 * takes a pid from lancer has to pass it to attendre.
 */
#include "systeme/processus.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <thread>

extern char** environ;

namespace orvane::systeme {

namespace {

std::error_code derniere_erreur() {
  return {errno, std::system_category()};
}

using Horloge = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as "wait forever", which would turn a
// deadline already past into no deadline at all.
int restant(Horloge::time_point limite) {
  const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Horloge::now());
  return reste.count() < 0 ? 0 : static_cast<int>(reste.count());
}

// An exit status of 3 gives 3; an end by SIGKILL (signal 9) gives 137.
int code_de_fin(int etat) {
  return WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
}

// The file to execute: a name without "/" is looked for in the search path,
// here rather than in the child, where only async-signal-safe calls may run.
std::optional<std::string> trouver(const std::filesystem::path& programme) {
  const std::string nom = programme.string();
  if (nom.empty()) return std::nullopt;
  if (nom.find('/') != std::string::npos) return nom;
  const char* variable = std::getenv("PATH");
  const std::string_view dossiers = variable != nullptr && *variable != '\0' ? variable : "/usr/bin:/bin";
  // The bound is inclusive so that an empty last entry is seen: in "/bin:" the second round starts
  // at 5, the length, and gives "". An empty entry means the current directory.
  for (std::size_t debut = 0; debut <= dossiers.size();) {
    const std::size_t fin = std::min(dossiers.find(':', debut), dossiers.size());
    const std::string_view dossier = dossiers.substr(debut, fin - debut);
    const std::string candidat = (dossier.empty() ? std::string(".") : std::string(dossier)) + "/" + nom;
    if (access(candidat.c_str(), X_OK) == 0) return candidat;
    debut = fin + 1;
  }
  return std::nullopt;
}

// In the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void devenir(const char* fichier, char* const* argv, char* const* environnement,
                          const Lancement& lancement) {
  // The child leads a group whose id is its own pid, which is what lets tuer reach its
  // descendants. After the chdir, a relative program path containing a slash is resolved from "/".
  if (lancement.a_part) {
    setpgid(0, 0);
    if (chdir("/") != 0) _exit(127);
  }
  const int flux[3] = {lancement.entree, lancement.sortie, lancement.erreurs};
  int vide = -1;
  for (int cible = 0; cible < 3; ++cible) {
    int source = flux[cible];
    if (source == flux_herite) continue;
    if (source == flux_nul) {
      // Opened at the first stream that needs it and shared by the others. The descriptor itself
      // closes at exec; the copies dup2 makes do not carry that flag.
      if (vide < 0) vide = open("/dev/null", O_RDWR | O_CLOEXEC);
      source = vide;
    }
    if (source < 0 || dup2(source, cible) < 0) _exit(127);
  }
  // The order matters: changing groups needs root, so setuid comes last. If setuid(0) then
  // succeeds, root could be regained, and the program is not run.
  if (const auto& identite = lancement.identite;
      identite && (setgroups(0, nullptr) != 0 || setgid(identite->gid) != 0 || setuid(identite->uid) != 0 ||
                   setuid(0) == 0)) {
    _exit(127);
  }
  execve(fichier, argv, environnement);
  // Reached when execve failed. _exit, unlike exit, leaves alone the stdio buffers and exit
  // handlers copied from the parent.
  _exit(127);
}

// The group does not exist until the child has run setpgid; the second kill reaches the child in
// that interval. Call this before the pid is reaped, since the system may then reuse the number.
void tuer(pid_t pid) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
}

}  // namespace

std::optional<Identite> identite_sans_privileges() {
  return identite_sans_privileges("nobody", std::getenv("PKEXEC_UID"));
}

std::optional<Identite> identite_sans_privileges(const std::string& compte, const char* pkexec_uid) {
  // Not the user's own uid when another is at hand: the user's processes
  // could trace a program running under it.
  passwd entree{};
  passwd* trouve = nullptr;
  // Holds the strings the entry points to; just the numeric ids are copied out of it. An entry too
  // large for it makes the lookup fail, as if the account were unknown.
  std::string tampon(16384, '\0');
  if (getpwnam_r(compte.c_str(), &entree, tampon.data(), tampon.size(), &trouve) == 0 && trouve != nullptr &&
      trouve->pw_uid != 0) {
    return Identite{trouve->pw_uid, trouve->pw_gid};
  }
  if (pkexec_uid == nullptr || *pkexec_uid == '\0') return std::nullopt;
  char* fin = nullptr;
  const unsigned long uid = std::strtoul(pkexec_uid, &fin, 10);
  // The whole text must be a number: "1000x" leaves fin on the "x" and is refused.
  if (*fin != '\0' || uid == 0) return std::nullopt;
  if (getpwuid_r(static_cast<uid_t>(uid), &entree, tampon.data(), tampon.size(), &trouve) != 0 ||
      trouve == nullptr) {
    return std::nullopt;
  }
  return Identite{trouve->pw_uid, trouve->pw_gid};
}

// Whatever allocates memory is done before the fork. Success means that the process exists, not
// that the program ran: a failed exec shows up later as status 127 from attendre.
std::error_code lancer(const Lancement& lancement, int& pid) {
  pid = -1;
  const std::optional<std::string> fichier = trouver(lancement.programme);
  if (!fichier) return std::make_error_code(std::errc::no_such_file_or_directory);
  std::vector<std::string> copies{lancement.programme.string()};
  copies.insert(copies.end(), lancement.arguments.begin(), lancement.arguments.end());
  std::vector<char*> argv;
  // Pointers are taken once the vector is complete, since growing it would move the strings and
  // leave argv dangling.
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  char* aucune[] = {nullptr};

  const pid_t enfant = fork();
  if (enfant < 0) return derniere_erreur();
  if (enfant == 0)
    devenir(fichier->c_str(), argv.data(), lancement.environnement_vide ? aucune : environ, lancement);
  pid = enfant;
  return {};
}

// On -1, errno still holds waitpid's error, which executer_jusqu_au_bout reads right after the
// call.
int attendre(int pid) {
  int etat = 0;
  pid_t fini = 0;
  while ((fini = waitpid(pid, &etat, 0)) < 0 && errno == EINTR) {
  }
  return fini == pid ? code_de_fin(etat) : -1;
}

int executer(const Lancement& lancement) {
  int pid = -1;
  if (lancer(lancement, pid)) return -1;
  return attendre(pid);
}

namespace {

// Starts the program with an empty environment in a group of its own, one of
// its streams (output, or errors) into a pipe and the others on the null
// device; gives the pipe's reading end.
std::error_code lancer_dans_un_tube(const std::filesystem::path& programme, const std::vector<std::string>& arguments,
                                    const std::optional<Identite>& identite, bool erreurs, int& pid, int& lecture) {
  int tube[2];
  // Close-on-exec keeps both ends out of programs started meanwhile by other threads; a stray
  // writing end would hold back the end of file.
  if (pipe2(tube, O_CLOEXEC) != 0) return derniere_erreur();
  Lancement lancement;
  lancement.programme = programme;
  lancement.arguments = arguments;
  lancement.entree = lancement.sortie = lancement.erreurs = flux_nul;
  (erreurs ? lancement.erreurs : lancement.sortie) = tube[1];
  lancement.environnement_vide = true;
  lancement.a_part = true;
  lancement.identite = identite;
  const std::error_code lance = lancer(lancement, pid);
  // The parent's copy of the writing end must go, or read would not report the end of the output
  // even after the child has ended.
  close(tube[1]);
  if (lance) {
    close(tube[0]);
    return lance;
  }
  lecture = tube[0];
  return {};
}

}  // namespace

std::error_code executer_borne(const std::filesystem::path& programme,
                               const std::vector<std::string>& arguments,
                               const std::optional<Identite>& identite, std::chrono::milliseconds delai,
                               std::size_t taille_max, std::string& sortie, int& code) {
  sortie.clear();
  code = -1;
  // One deadline covers both the reading and the wait for the end. On an error, code stays -1 and
  // sortie may hold partial output.
  const Horloge::time_point limite = Horloge::now() + delai;
  int pid = -1;
  int lecture = -1;
  if (const std::error_code lance = lancer_dans_un_tube(programme, arguments, identite, false, pid, lecture)) {
    return lance;
  }

  std::error_code erreur;
  char tampon[4096];
  for (;;) {
    pollfd attente{lecture, POLLIN, 0};
    // The time left is recomputed at each round, so neither signals nor a slow trickle of output
    // extend the deadline.
    const int pret = poll(&attente, 1, restant(limite));
    if (pret < 0 && errno == EINTR) continue;
    if (pret <= 0) {
      erreur = pret == 0 ? std::make_error_code(std::errc::timed_out) : derniere_erreur();
      break;
    }
    const ssize_t lus = read(lecture, tampon, sizeof tampon);
    if (lus < 0 && errno == EINTR) continue;
    if (lus <= 0) break;
    // Tested before appending, so sortie stays within the limit. With a limit of 4096 and 4000
    // bytes held, 96 more are accepted and 97 give file_too_large.
    if (sortie.size() + static_cast<std::size_t>(lus) > taille_max) {
      erreur = std::make_error_code(std::errc::file_too_large);
      break;
    }
    sortie.append(tampon, static_cast<std::size_t>(lus));
  }
  close(lecture);
  if (erreur) tuer(pid);

  // Its output is closed: wait for its end, still within the time given.
  int etat = 0;
  for (;;) {
    // After an error the child has been killed, so a blocking wait is short. Otherwise its state
    // is polled every 2 ms, to keep watching the deadline.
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
  code = code_de_fin(etat);
  return {};
}

std::error_code executer_jusqu_au_bout(const std::filesystem::path& programme,
                                       const std::vector<std::string>& arguments, std::size_t taille_fin,
                                       std::string& fin, int& code) {
  fin.clear();
  code = -1;
  int pid = -1;
  int lecture = -1;
  if (const std::error_code lance = lancer_dans_un_tube(programme, arguments, std::nullopt, true, pid, lecture)) {
    return lance;
  }
  // Read until the output closes or, should something it started keep the
  // output open, until the program itself has ended and nothing is pending.
  char tampon[4096];
  int etat = 0;
  bool fini = false;
  for (;;) {
    pollfd attente{lecture, POLLIN, 0};
    // While the program runs, silence is cut into 200 ms waits, each followed by a check for its
    // end. Once it has ended, a zero timeout just drains what is already in the pipe.
    const int pret = poll(&attente, 1, fini ? 0 : 200);
    if (pret < 0 && errno == EINTR) continue;
    if (pret > 0) {
      const ssize_t lus = read(lecture, tampon, sizeof tampon);
      if (lus < 0 && errno == EINTR) continue;
      if (lus <= 0) break;
      fin.append(tampon, static_cast<std::size_t>(lus));
      // Trimming at twice the size avoids shifting the text at every read: for a limit of 1000,
      // the buffer is cut back to 1000 once it passes 2000. The last cut comes after the loop.
      if (fin.size() > 2 * taille_fin) fin.erase(0, fin.size() - taille_fin);
      continue;
    }
    if (pret < 0 || fini) break;
    const pid_t termine = waitpid(pid, &etat, WNOHANG);
    if (termine == pid) {
      fini = true;
    } else if (termine < 0 && errno != EINTR) {
      close(lecture);
      return derniere_erreur();
    }
  }
  close(lecture);
  if (fin.size() > taille_fin) fin.erase(0, fin.size() - taille_fin);
  // The output closed before the program's end was collected, so it is reaped here. When fini is
  // true it has already been reaped, and a second wait would fail.
  if (!fini) {
    code = attendre(pid);
    return code < 0 ? derniere_erreur() : std::error_code{};
  }
  code = code_de_fin(etat);
  return {};
}

}  // namespace orvane::systeme
