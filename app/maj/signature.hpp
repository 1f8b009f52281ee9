#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "maj/erreur.hpp"

namespace orvane::maj {

// Strict Base64 (standard alphabet, "=" padding, zero trailing bits, nothing
// else allowed, whitespace included).
Resultat<std::vector<unsigned char>> decoder_base64(std::string_view texte);

// A minisign public key: algorithm tag, key id, Ed25519 key.
struct ClePublique {
  std::array<unsigned char, 8> identifiant{};
  std::array<unsigned char, 32> cle{};
};

// A minisign signature, read from its four lines.
struct Signature {
  std::array<unsigned char, 2> algorithme{};  // "Ed": raw bytes, "ED": BLAKE2b-512 digest
  std::array<unsigned char, 8> identifiant{};
  std::array<unsigned char, 64> signature{};
  std::string commentaire_de_confiance;
  std::array<unsigned char, 64> signature_globale{};
};

// Both read the Base64 of the file's text, as carried in the settings and
// the manifest.
Resultat<ClePublique> lire_cle_publique(std::string_view base64);
Resultat<Signature> lire_signature(std::string_view base64);

// Checks that `archive` was signed by the key, then that the trusted
// comment's "version:" field, if any, names the announced version.
Resultat<> verifier_signature(std::span<const unsigned char> archive, std::string_view signature,
                              std::string_view cle_publique, std::string_view version_annoncee,
                              bool version_signee_exigee);

// The same verification for an archive that arrives in pieces: for a
// prehashed ("ED") signature the digest is computed as the pieces come, so
// that only the two Ed25519 checks remain at the end. The errors and their
// order are those of `verifier_signature`.
class VerificationEnContinu {
 public:
  VerificationEnContinu(std::string_view signature, std::string_view cle_publique,
                        std::string_view version_annoncee, bool version_signee_exigee);
  ~VerificationEnContinu();
  VerificationEnContinu(const VerificationEnContinu&) = delete;
  VerificationEnContinu& operator=(const VerificationEnContinu&) = delete;

  // The next piece of the archive.
  void ajouter(std::span<const unsigned char> morceau);
  // `archive` is every piece given, in order: the legacy form ("Ed") signs
  // the bytes themselves.
  Resultat<> terminer(std::span<const unsigned char> archive);

 private:
  struct Etat;
  std::unique_ptr<Etat> etat_;
};

}  // namespace orvane::maj
