#pragma once

#include <cstddef>
#include <string_view>

namespace orvane {

// The code point at the start of a UTF-8 text.
struct PointDeCode {
  char32_t valeur = 0;
  std::size_t longueur = 1;  // bytes read; 1 for an invalid byte
  bool valide = false;       // false for a byte that starts no well-formed sequence
};

// Reads the first code point of a non-empty text. Overlong forms, surrogates
// and values above U+10FFFF are invalid.
PointDeCode lire_utf8(std::string_view texte);

bool utf8_valide(std::string_view texte);

}  // namespace orvane
