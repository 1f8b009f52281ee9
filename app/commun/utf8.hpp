#pragma once
// UTF-8 as the whole program reads it: well formed means the Unicode
// Standard's table (no overlong forms, surrogates or values above U+10FFFF).

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

// The code point at the start of a UTF-8 text.
struct PointDeCode {
  char32_t valeur = 0;
  std::size_t longueur = 1;  // bytes read; 1 for an invalid byte
  bool valide = false;       // false for a byte that starts no well-formed sequence
};

// Reads the first code point of a non-empty text.
PointDeCode lire_utf8(std::string_view texte);

bool utf8_valide(std::string_view texte);

// A copy where each maximal ill-formed subpart is one U+FFFD, as the Encoding
// Standard's decoder does.
std::string utf8_repare(std::string_view octets);

}  // namespace orvane
