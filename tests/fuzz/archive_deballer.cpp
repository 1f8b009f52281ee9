// Unpacks arbitrary bytes, raw and wrapped in gzip (to reach the tar reader),
// into a fresh directory, and stops if anything appears beside it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <vector>

#include "maj/archive.hpp"
#include "support/archives.hpp"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  // A sandbox for the whole run, removed on exit.
  static const orvane::fuzz::BacASable sandbox("orvane-fuzz-archive-");
  const fs::path& bac = sandbox.chemin;
  orvane::maj::EffetsSysteme effets;
  const std::span<const std::uint8_t> brut(donnees, taille);
  for (const auto& archive :
       {std::vector<unsigned char>(brut.begin(), brut.end()), orvane::fuzz::gzip(brut)}) {
    const fs::path destination = bac / "staging";
    fs::create_directory(destination);
    (void)orvane::maj::deballer(archive, destination, effets);
    for (const auto& entree : fs::directory_iterator(bac)) {
      if (entree.path() != destination) {
        std::fprintf(stderr, "written outside: %s\n", entree.path().c_str());
        std::abort();
      }
    }
    fs::remove_all(destination);
  }
  return 0;
}
