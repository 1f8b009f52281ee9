/*
 * Names the missing state's type on stderr, then aborts without returning.
 */
#include "shell/shell.hpp"

#include <cstdio>
#include <cstdlib>

namespace orvane::shell {

void Application::etat_absent(const char* type) {
  std::fprintf(stderr, "état non enregistré: %s\n", type);
  std::abort();
}

}  // namespace orvane::shell
