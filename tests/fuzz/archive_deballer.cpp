// Unpacks arbitrary bytes, raw and wrapped in gzip (to reach the tar reader),
// into a fresh directory, and stops if anything appears beside it.
#include <archive.h>
#include <archive_entry.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

#include "src/update/archive.hpp"

namespace fs = std::filesystem;

namespace {

// The bytes as one gzip stream, written by libarchive's raw format.
std::vector<unsigned char> gzip(std::span<const std::uint8_t> octets) {
  std::vector<unsigned char> sortie(octets.size() * 2 + 1024);
  std::size_t utilises = 0;
  archive* ecrivain = archive_write_new();
  archive_write_add_filter_gzip(ecrivain);
  archive_write_set_format_raw(ecrivain);
  archive_write_open_memory(ecrivain, sortie.data(), sortie.size(), &utilises);
  archive_entry* entree = archive_entry_new();
  archive_entry_set_filetype(entree, AE_IFREG);
  archive_write_header(ecrivain, entree);
  archive_write_data(ecrivain, octets.data(), octets.size());
  archive_write_close(ecrivain);
  archive_entry_free(entree);
  archive_write_free(ecrivain);
  sortie.resize(utilises);
  return sortie;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  // A sandbox for the whole run, removed on exit.
  static const struct Bac {
    Bac() {
      std::string modele = (fs::temp_directory_path() / "orvane-fuzz-archive-XXXXXX").string();
      if (mkdtemp(modele.data()) == nullptr) std::abort();
      chemin = modele;
    }
    ~Bac() { fs::remove_all(chemin); }
    fs::path chemin;
  } sandbox;
  const fs::path& bac = sandbox.chemin;
  orvane::maj::EffetsSysteme effets;
  const std::span<const std::uint8_t> brut(donnees, taille);
  for (const auto& archive : {std::vector<unsigned char>(brut.begin(), brut.end()), gzip(brut)}) {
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
