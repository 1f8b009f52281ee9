// A stand-in for pkexec in tests. Installed setuid root by the test, it runs
// the program its first argument names as root, as pkexec does once an
// administrator has authenticated: PKEXEC_UID names the caller, the
// environment is reset, standard input is passed on. Each call is appended to
// the file ORVANE_PKEXEC_JOURNAL. With ORVANE_PKEXEC_ALTERER set, one byte in
// the middle of standard input is changed on the way, as anything of the
// user's could try with a copy it can reach.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] != '/') return 127;
  const std::string appelant = std::to_string(getuid());
  if (const char* journal = std::getenv("ORVANE_PKEXEC_JOURNAL")) {
    std::ofstream sortie(journal, std::ios::app);
    for (int i = 1; i < argc; ++i) sortie << (i > 1 ? " " : "") << argv[i];
    sortie << "\n";
  }
  if (std::getenv("ORVANE_PKEXEC_ALTERER") != nullptr) {
    std::vector<unsigned char> octets;
    unsigned char tampon[65536];
    for (ssize_t lus; (lus = read(STDIN_FILENO, tampon, sizeof tampon)) != 0;) {
      if (lus < 0 && errno == EINTR) continue;
      if (lus < 0) return 127;
      octets.insert(octets.end(), tampon, tampon + lus);
    }
    if (!octets.empty()) octets[octets.size() / 2] ^= 0x01;
    int tube[2];
    if (pipe(tube) != 0) return 127;
    if (fork() == 0) {
      close(tube[0]);
      std::size_t ecrits = 0;
      while (ecrits < octets.size()) {
        const ssize_t n = write(tube[1], octets.data() + ecrits, octets.size() - ecrits);
        if (n <= 0) _exit(0);
        ecrits += static_cast<std::size_t>(n);
      }
      _exit(0);
    }
    close(tube[1]);
    dup2(tube[0], STDIN_FILENO);
    close(tube[0]);
  }
  if (setgid(0) != 0 || setuid(0) != 0) return 127;
  clearenv();
  setenv("PKEXEC_UID", appelant.c_str(), 1);
  setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
  execv(argv[1], argv + 1);
  std::perror("pkexec");
  return 127;
}
