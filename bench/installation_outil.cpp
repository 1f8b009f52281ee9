// orvane-bench-installation ARCHIVE BUNDLE: installs an update archive over
// BUNDLE as the program would (no administrator step), for timing.
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "src/update/installation.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: orvane-bench-installation ARCHIVE BUNDLE\n";
    return 2;
  }
  std::ifstream fichier(argv[1], std::ios::binary);
  const std::vector<unsigned char> archive((std::istreambuf_iterator<char>(fichier)),
                                           std::istreambuf_iterator<char>());
  orvane::maj::EffetsSysteme effets([](std::function<void()> travail) { travail(); });
  auto resultat = orvane::maj::installer(argv[2], archive, effets);
  if (!resultat) {
    std::cerr << resultat.erreur().message << "\n";
    return 1;
  }
  return 0;
}
