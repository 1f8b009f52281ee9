#pragma once
// What the archive fuzzers share: the bytes wrapped in gzip, to reach the tar
// reader past the decompressor, and a sandbox directory for the whole run.

#include <archive.h>
#include <archive_entry.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::fuzz {

// The bytes as one gzip stream, written by libarchive's raw format.
inline std::vector<unsigned char> gzip(std::span<const std::uint8_t> octets) {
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

// A fresh temporary directory named after `prefixe`, removed with its
// contents at exit.
struct BacASable {
  explicit BacASable(std::string_view prefixe) {
    std::string modele =
        (std::filesystem::temp_directory_path() / (std::string(prefixe) + "XXXXXX")).string();
    if (mkdtemp(modele.data()) == nullptr) std::abort();
    chemin = modele;
  }
  ~BacASable() { std::filesystem::remove_all(chemin); }
  BacASable(const BacASable&) = delete;
  BacASable& operator=(const BacASable&) = delete;
  std::filesystem::path chemin;
};

}  // namespace orvane::fuzz
