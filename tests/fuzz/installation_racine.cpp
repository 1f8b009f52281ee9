// Installs arbitrary bytes, raw and wrapped in gzip (to reach the tar reader),
// as the root helper does once the signature has passed: unpacked beside the
// bundle, given to root, swapped in. Stops if anything lands outside the
// sandbox, if the bundle path is ever left empty, or if what was installed
// is not root's alone. Run as root.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "maj/installation.hpp"
#include "support/archives.hpp"

namespace fs = std::filesystem;

namespace {

// The real effects, except the new program's answer (archives hold no
// program that runs), the flushes and touch (not what is fuzzed, and slow).
class EffetsFuzz : public orvane::maj::EffetsSysteme {
 public:
  std::error_code demander_version(const fs::path&, std::chrono::milliseconds, std::string& sortie) override {
    sortie = "Orvane 9.9.9\n";
    return {};
  }
  std::error_code synchroniser(const fs::path&, bool) override { return {}; }
  void toucher(const fs::path&) override {}
};

[[noreturn]] void arreter(const char* pourquoi, const fs::path& chemin) {
  std::fprintf(stderr, "%s: %s\n", pourquoi, chemin.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  static const orvane::fuzz::BacASable sandbox = [] {
    if (geteuid() != 0) arreter("must run as root", "");
    return orvane::fuzz::BacASable("orvane-fuzz-racine-");
  }();
  const fs::path apps = sandbox.chemin / "apps";
  const fs::path paquet = apps / "orvane";
  EffetsFuzz effets;
  const std::span<const std::uint8_t> brut(donnees, taille);
  for (const auto& octets :
       {std::vector<unsigned char>(brut.begin(), brut.end()), orvane::fuzz::gzip(brut)}) {
    fs::remove_all(apps);
    fs::create_directories(paquet);
    std::ofstream(paquet / "version") << "old";
    const bool installee =
        static_cast<bool>(orvane::maj::installer(paquet, {octets}, effets, {.racine = true}));
    for (const auto& entree : fs::directory_iterator(sandbox.chemin)) {
      if (entree.path() != apps) arreter("written outside", entree.path());
    }
    for (const auto& entree : fs::directory_iterator(apps)) {
      if (entree.path() != paquet) arreter("left beside the bundle", entree.path());
    }
    if (!fs::is_directory(fs::symlink_status(paquet))) arreter("no bundle", paquet);
    if (!installee) {
      if (!fs::exists(paquet / "version")) arreter("old bundle damaged", paquet);
      continue;
    }
    for (auto it = fs::recursive_directory_iterator(paquet); it != fs::recursive_directory_iterator(); ++it) {
      struct stat s {};
      if (lstat(it->path().c_str(), &s) != 0) arreter("unreadable", it->path());
      if (s.st_uid != 0 || s.st_gid != 0 || (!S_ISLNK(s.st_mode) && (s.st_mode & 07022) != 0)) {
        arreter("not root's alone", it->path());
      }
    }
  }
  return 0;
}
