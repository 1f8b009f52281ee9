// orvane-bench-installation ARCHIVE BUNDLE: installs an update archive over
// BUNDLE as the program would (no administrator step), for timing.
#include <fstream>
#include <iostream>
#include <vector>

#include "src/update/installation.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: orvane-bench-installation ARCHIVE BUNDLE\n";
    return 2;
  }
  // The program holds the verified download in memory: read it in one go.
  std::ifstream fichier(argv[1], std::ios::binary | std::ios::ate);
  std::vector<unsigned char> archive(static_cast<std::size_t>(fichier.tellg()));
  fichier.seekg(0);
  fichier.read(reinterpret_cast<char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  orvane::maj::EffetsSysteme effets([](std::function<void()> travail) { travail(); });
  auto resultat = orvane::maj::installer(argv[2], archive, effets);
  if (!resultat) {
    std::cerr << resultat.erreur().message << "\n";
    return 1;
  }
  return 0;
}
