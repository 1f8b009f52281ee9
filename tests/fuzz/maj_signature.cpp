// The minisign key and signature decoders and the verifier on arbitrary
// texts, both as given and Base64-encoded (to reach the line parsing).
#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "maj/signature.hpp"

using namespace orvane::maj;

namespace {

std::string base64(std::string_view octets) {
  std::string texte(sodium_base64_ENCODED_LEN(octets.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(texte.data(), texte.size(), reinterpret_cast<const unsigned char*>(octets.data()),
                    octets.size(), sodium_base64_VARIANT_ORIGINAL);
  texte.pop_back();
  return texte;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  if (sodium_init() < 0) return 0;
  // A key whose id matches the one of the seed signatures (id 0102030405060708).
  static const std::string cle =
      base64("untrusted comment: cle\n" +
             base64(std::string("Ed\x01\x02\x03\x04\x05\x06\x07\x08", 10) + std::string(32, '\x42')) + "\n");
  std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  (void)lire_cle_publique(texte);
  (void)lire_signature(texte);
  const unsigned char archive[] = {'o', 'r', 'v'};
  std::string encode = base64(texte);
  (void)lire_cle_publique(encode);
  (void)verifier_signature(archive, texte, cle, "0.4.0", false);
  (void)verifier_signature(archive, encode, cle, "v0.4.0", true);
  return 0;
}
