/*
 * Decodes UTF-8 strictly, one code point at a time; validation repeats that decoding until the
 * text is used up.
 */
#include "src/utf8.hpp"

namespace orvane {

PointDeCode lire_utf8(std::string_view texte) {
  const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(texte[i]); };
  const unsigned char premier = octet(0);
  if (premier < 0x80) return {premier, 1, true};

  std::size_t longueur = 0;
  char32_t valeur = 0;
  char32_t minimum = 0;
  // For E2 82 AC the lead byte gives 2, then 0x82 and 0xAC each add six bits, making U+20AC.
  if ((premier & 0xE0) == 0xC0) {
    longueur = 2, valeur = premier & 0x1F, minimum = 0x80;
  } else if ((premier & 0xF0) == 0xE0) {
    longueur = 3, valeur = premier & 0x0F, minimum = 0x800;
  } else if ((premier & 0xF8) == 0xF0) {
    longueur = 4, valeur = premier & 0x07, minimum = 0x10000;
  } else {
    return {};
  }
  if (texte.size() < longueur) return {};
  for (std::size_t i = 1; i < longueur; ++i) {
    if ((octet(i) & 0xC0) != 0x80) return {};
    valeur = (valeur << 6) | (octet(i) & 0x3F);
  }
  // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is refused as overlong.
  if (valeur < minimum || valeur > 0x10FFFF || (valeur >= 0xD800 && valeur <= 0xDFFF)) return {};
  return {valeur, longueur, true};
}

bool utf8_valide(std::string_view texte) {
  while (!texte.empty()) {
    const PointDeCode point = lire_utf8(texte);
    if (!point.valide) return false;
    texte.remove_prefix(point.longueur);
  }
  return true;
}

}  // namespace orvane
