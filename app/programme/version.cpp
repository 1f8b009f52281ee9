/*
 * Answers a lone `--version` argument; with anything beside it the request is not recognised.
 */
#include "programme/version.hpp"

#include <cstdio>
#include <string_view>

#include "constantes/constantes.hpp"

namespace orvane::programme {

bool version_demandee(int argc, char** argv) {
  return argc == 2 && std::string_view(argv[1]) == "--version";
}

int afficher_version() {
  const int ecrits = std::printf("%.*s %.*s\n", static_cast<int>(constantes::nom_produit.size()),
                                 constantes::nom_produit.data(), static_cast<int>(constantes::version.size()),
                                 constantes::version.data());
  // printf may only fill a buffer, so the flush is what reveals a failed write, reported as exit
  // code 1.
  return ecrits > 0 && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace orvane::programme
