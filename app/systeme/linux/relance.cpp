#include "systeme/relance.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace orvane::systeme {

// exec rather than spawn-and-exit: the new instance never meets the old one
// (a single-instance check would hand it back to the process that is ending).
void relancer(const std::filesystem::path& executable, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string programme = executable.string();
  argv.push_back(programme.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // A mask inherited from the event loop's thread would follow into the new image.
  sigset_t aucun;
  sigemptyset(&aucun);
  pthread_sigmask(SIG_SETMASK, &aucun, nullptr);
  std::fflush(nullptr);
  execv(programme.c_str(), argv.data());
  // Other threads may still be parked (the update task never resumes), so no
  // destructors run on the way out.
  _exit(0);
}

}  // namespace orvane::systeme
