// orvane-installer-en-utilisateur BUNDLE ARCHIVE SIGNATURE VERSION: the
// user's side of an update's installation, as the program's update flow runs
// it once the download's signature was verified, on the real system.
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "maj/installation.hpp"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: orvane-installer-en-utilisateur BUNDLE ARCHIVE SIGNATURE VERSION\n";
    return 2;
  }
  std::ifstream fichier(argv[2], std::ios::binary);
  const std::vector<unsigned char> archive{std::istreambuf_iterator<char>(fichier), {}};
  orvane::maj::EffetsSysteme effets;
  auto resultat = orvane::maj::installer(argv[1], {archive, argv[3], argv[4]}, effets);
  if (!resultat) {
    std::cerr << resultat.erreur().message << "\n";
    return 1;
  }
  return 0;
}
