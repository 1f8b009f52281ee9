/*
 * Recognises a lone --version argument and prints the product name and version on one line.
 */
#include "src/version.hpp"

#include <cstdio>
#include <string_view>

#include "orvane/configuration.hpp"

namespace orvane {

bool version_demandee(int argc, char** argv) {
  return argc == 2 && std::string_view(argv[1]) == "--version";
}

int afficher_version() {
  const int ecrits = std::printf("%.*s %.*s\n", static_cast<int>(configuration::nom_produit.size()),
                                 configuration::nom_produit.data(), static_cast<int>(configuration::version.size()),
                                 configuration::version.data());
  // The flush brings out write errors that buffering hides, so a full disk gives 1.
  return ecrits > 0 && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace orvane
