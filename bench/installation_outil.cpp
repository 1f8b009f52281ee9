// orvane-bench-installation [--sans-synchronisation] ARCHIVE BUNDLE: installs
// an update archive over BUNDLE as the program would (no administrator step),
// for timing; the option leaves out the flushes to the disk, to weigh them.
#include <fstream>
#include <iostream>
#include <string_view>
#include <vector>

#include "maj/installation.hpp"

namespace {

class SansSynchronisation : public orvane::maj::EffetsSysteme {
 public:
  std::error_code synchroniser(const std::filesystem::path&, bool) override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
  const bool sans = argc == 4 && std::string_view(argv[1]) == "--sans-synchronisation";
  if (argc != 3 && !sans) {
    std::cerr << "usage: orvane-bench-installation [--sans-synchronisation] ARCHIVE BUNDLE\n";
    return 2;
  }
  const char* chemin = argv[argc - 2];
  const char* paquet = argv[argc - 1];
  // The program holds the verified download in memory: read it in one go.
  std::ifstream fichier(chemin, std::ios::binary | std::ios::ate);
  std::vector<unsigned char> archive(static_cast<std::size_t>(fichier.tellg()));
  fichier.seekg(0);
  fichier.read(reinterpret_cast<char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  orvane::maj::EffetsSysteme systeme;
  SansSynchronisation sans_synchronisation;
  orvane::maj::Effets& effets = sans ? static_cast<orvane::maj::Effets&>(sans_synchronisation) : systeme;
  auto resultat = orvane::maj::installer(paquet, {archive}, effets);
  if (!resultat) {
    std::cerr << resultat.erreur().message << "\n";
    return 1;
  }
  return 0;
}
