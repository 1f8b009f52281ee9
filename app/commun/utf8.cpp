/*
 * Checks, decodes and repairs UTF-8. The three public functions rely on longueur_sequence, which
 * alone decides what is well formed, so they cannot disagree on a sequence. It reads the byte at
 * its start index unchecked, hence that index must lie inside the text.
 */
#include "commun/utf8.hpp"

namespace orvane {

namespace {

// Length of the well-formed sequence starting at i, or 0 when there is none;
// then `mauvais` receives the length of the maximal ill-formed subpart.
std::size_t longueur_sequence(std::string_view s, std::size_t i, std::size_t& mauvais) {
  const auto premier = static_cast<unsigned char>(s[i]);
  if (premier < 0x80) return 1;
  std::size_t suite;
  unsigned char bas = 0x80, haut = 0xBF;  // bounds of the second byte
  if (premier >= 0xC2 && premier <= 0xDF) {
    suite = 1;
  } else if (premier >= 0xE0 && premier <= 0xEF) {
    suite = 2;
    // The narrowed second byte excludes overlong forms after E0 and F0, surrogates after ED, and
    // values above U+10FFFF after F4.
    if (premier == 0xE0) bas = 0xA0;
    if (premier == 0xED) haut = 0x9F;
  } else if (premier >= 0xF0 && premier <= 0xF4) {
    suite = 3;
    if (premier == 0xF0) bas = 0x90;
    if (premier == 0xF4) haut = 0x8F;
  } else {
    mauvais = 1;
    return 0;
  }
  std::size_t k = 1;
  for (; k <= suite; ++k) {
    if (i + k >= s.size()) break;
    const auto octet = static_cast<unsigned char>(s[i + k]);
    if (octet < bas || octet > haut) break;
    // Only the second byte has special bounds; later ones take the full 80 to BF range.
    bas = 0x80;
    haut = 0xBF;
  }
  if (k > suite) return suite + 1;
  // k counts the bytes accepted before the break: E2 82 41 gives 2, and 41 is then read afresh as
  // a character.
  mauvais = k;
  return 0;
}

}  // namespace

PointDeCode lire_utf8(std::string_view texte) {
  std::size_t mauvais = 0;
  const std::size_t longueur = longueur_sequence(texte, 0, mauvais);
  if (longueur == 0) return {};
  const auto premier = static_cast<unsigned char>(texte[0]);
  if (longueur == 1) return {premier, 1, true};
  // The leading byte keeps 7 - longueur bits, each following byte 6.
  char32_t valeur = premier & (0x7F >> longueur);
  // For C3 A9 the lead byte leaves 03, and shifting in the low six bits of A9, 29, gives E9.
  for (std::size_t i = 1; i < longueur; ++i)
    valeur = (valeur << 6) | (static_cast<unsigned char>(texte[i]) & 0x3F);
  return {valeur, longueur, true};
}

bool utf8_valide(std::string_view texte) {
  std::size_t i = 0;
  while (i < texte.size()) {
    if (static_cast<unsigned char>(texte[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t mauvais = 0;
    const std::size_t longueur = longueur_sequence(texte, i, mauvais);
    if (longueur == 0) return false;
    i += longueur;
  }
  return true;
}

std::string utf8_repare(std::string_view octets) {
  std::string texte;
  texte.reserve(octets.size() + 8);
  std::size_t i = 0;
  while (i < octets.size()) {
    std::size_t mauvais = 0;
    const std::size_t longueur = longueur_sequence(octets, i, mauvais);
    if (longueur > 0) {
      texte.append(octets.substr(i, longueur));
      i += longueur;
    } else {
      texte.append("\xEF\xBF\xBD");
      // mauvais is at least 1 here, so the loop moves forward even on bad input.
      i += mauvais;
    }
  }
  return texte;
}

}  // namespace orvane
