#pragma once
// The embedded asset table: the local pages, generated at build time by
// orvane-generer-actifs. Read-only and shared; reading it needs no lock.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvane::actifs {

struct Entree {
  std::string_view cle;                                // "/" followed by the path in the pages directory
  std::string_view type;                               // the type it is served with
  std::size_t taille;                                  // size of the file, once decompressed
  std::span<const std::uint8_t> flux;                  // the file as one Brotli stream
  std::span<const std::string_view> scripts_en_ligne;  // hash sources of a page's inline scripts
};

// Top-level files first, then by key.
std::span<const Entree> table();

// One hash source ('sha256-…') per script file, in the table's order.
std::span<const std::string_view> hachages_des_scripts();

}  // namespace orvane::actifs
