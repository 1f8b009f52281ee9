// Clipboard text is anyone's: finding the sign-in link in it, and reading a
// language tag, must never crash whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "programme/commandes.hpp"
#include "shell/langue.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  if (auto lien = orvane::lien_dans(texte)) {
    if (!lien->href().starts_with("https://")) __builtin_trap();
  }
  (void)orvane::langue_francaise(texte);
  return 0;
}
