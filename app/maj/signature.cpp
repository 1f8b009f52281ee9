/*
 * Verifies minisign signatures with libsodium. The key and the signature arrive as the Base64 of a
 * text whose lines hold Base64 again, so the readers decode twice before cutting the bytes into
 * fields. VerificationEnContinu does the checking, and verifier_signature is its one-piece use:
 * construct, add the bytes in order, then finish once. Errors met in the constructor wait in Etat
 * until the end. The archive's signature is checked first, then the trusted comment's, and only
 * then is the version in that comment read.
 */
#include "maj/signature.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "commun/utf8.hpp"
#include "commun/semver.hpp"

namespace orvane::maj {
namespace {

constexpr std::string_view prefixe_de_confiance = "trusted comment: ";

Erreur encodage(std::string message) {
  return {GenreErreur::encodage_invalide, std::move(message)};
}

// Base64, then UTF-8 text.
Resultat<std::string> decoder_texte(std::string_view base64) {
  auto octets = decoder_base64(base64);
  if (!octets) return octets.erreur();
  std::string texte(octets.valeur().begin(), octets.valeur().end());
  if (!utf8_valide(texte)) return Erreur{GenreErreur::texte, "texte UTF-8 invalide"};
  return texte;
}

// Lines separated by "\n", each optionally ending in "\r".
std::vector<std::string_view> lignes(std::string_view texte) {
  std::vector<std::string_view> resultat;
  // A text that ends with a newline yields one more, empty line, and an empty text yields one
  // empty line, so the result is never empty.
  while (true) {
    std::size_t fin = texte.find('\n');
    std::string_view ligne = texte.substr(0, fin);
    if (fin != std::string_view::npos && !ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
    resultat.push_back(ligne);
    if (fin == std::string_view::npos) return resultat;
    texte.remove_prefix(fin + 1);
  }
}

// An encoded line of exactly `N` bytes.
template <std::size_t N>
Resultat<std::array<unsigned char, N>> ligne_codee(std::string_view ligne, const char* quoi) {
  // The size test is what lets the copy below fill the fixed array exactly.
  auto octets = decoder_base64(ligne);
  if (!octets || octets.valeur().size() != N)
    return encodage(std::string(quoi) + ": longueur ou Base64 invalide");
  std::array<unsigned char, N> resultat;
  std::copy(octets.valeur().begin(), octets.valeur().end(), resultat.begin());
  return resultat;
}

bool algorithme_connu(unsigned char a, unsigned char b) {
  return a == 'E' && (b == 'd' || b == 'D');
}

bool initialiser_sodium() {
  // The static runs sodium_init once, even with several threads. It returns 1 when the library was
  // already initialised, hence the comparison with 0.
  static const bool pret = sodium_init() >= 0;
  return pret;
}

// Version binding: the first "version:" field of the trusted comment.
Resultat<> verifier_version(std::string_view commentaire, std::string_view annoncee, bool exigee) {
  // Fields are separated by tabs. In a comment made of timestamp:5, a tab and version:1.2.0, the
  // first field ends at 11 and the next starts at 12. When no tab is left, fin is the size and
  // debut moves past it, which ends the loop.
  for (std::size_t debut = 0; debut <= commentaire.size();) {
    std::size_t fin = std::min(commentaire.find('\t', debut), commentaire.size());
    std::string_view champ = commentaire.substr(debut, fin - debut);
    if (champ.starts_with("version:")) {
      std::string_view signee = champ.substr(8);
      auto a = Version::analyser_sans_v(signee), b = Version::analyser_sans_v(annoncee);
      // Compared as versions when both parse; otherwise the two texts must match byte for byte.
      bool accord = a && b ? *a == *b : signee == annoncee;
      if (accord) return {};
      return Erreur{GenreErreur::version_differente,
                    "version signée " + std::string(signee) + ", annoncée " + std::string(annoncee)};
    }
    debut = fin + 1;
  }
  if (exigee) return Erreur{GenreErreur::version_absente, "aucune version dans le commentaire de confiance"};
  return {};
}

}  // namespace

Resultat<std::vector<unsigned char>> decoder_base64(std::string_view texte) {
  initialiser_sodium();
  // Four characters give three bytes, and the extra three leave room for an incomplete last group:
  // 10 characters reserve 9 bytes. The vector is cut to the decoded length below.
  std::vector<unsigned char> octets(texte.size() / 4 * 3 + 3);
  std::size_t longueur = 0;
  // No ignored characters and no end pointer: any byte outside the alphabet
  // fails; libsodium also refuses bad padding and non-zero trailing bits.
  if (sodium_base642bin(octets.data(), octets.size(), texte.data(), texte.size(), nullptr, &longueur, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return Erreur{GenreErreur::base64, "Base64 invalide"};
  }
  octets.resize(longueur);
  return octets;
}

Resultat<ClePublique> lire_cle_publique(std::string_view base64) {
  auto texte = decoder_texte(base64);
  if (!texte) return texte.erreur();
  auto l = lignes(texte.valeur());
  if (l.size() < 2) return encodage("clé publique: ligne manquante");
  // The first line is a free comment and is not read. The 42 bytes of the second are the tag (2),
  // the key id (8) and the key (32).
  auto octets = ligne_codee<42>(l[1], "clé publique");
  if (!octets) return octets.erreur();
  const auto& o = octets.valeur();
  if (!algorithme_connu(o[0], o[1])) {
    return Erreur{GenreErreur::algorithme_non_pris_en_charge, "algorithme de clé inconnu"};
  }
  ClePublique cle;
  std::copy_n(o.begin() + 2, 8, cle.identifiant.begin());
  std::copy_n(o.begin() + 10, 32, cle.cle.begin());
  return cle;
}

Resultat<Signature> lire_signature(std::string_view base64) {
  auto texte = decoder_texte(base64);
  if (!texte) return texte.erreur();
  auto l = lignes(texte.valeur());
  if (l.size() < 2) return encodage("signature: ligne manquante");
  // Same layout as the key's line, with a 64-byte signature in place of the key: 2 + 8 + 64 = 74.
  auto octets = ligne_codee<74>(l[1], "signature");
  if (!octets) return octets.erreur();
  if (l.size() < 4 || !l[2].starts_with(prefixe_de_confiance))
    return encodage("commentaire de confiance manquant");
  auto globale = ligne_codee<64>(l[3], "signature globale");
  if (!globale) return globale.erreur();
  const auto& o = octets.valeur();
  if (!algorithme_connu(o[0], o[1])) {
    return Erreur{GenreErreur::algorithme_non_pris_en_charge, "algorithme de signature inconnu"};
  }
  Signature s;
  std::copy_n(o.begin(), 2, s.algorithme.begin());
  std::copy_n(o.begin() + 2, 8, s.identifiant.begin());
  std::copy_n(o.begin() + 10, 64, s.signature.begin());
  // The prefix is dropped because the global signature covers only the text after it.
  s.commentaire_de_confiance = std::string(l[2].substr(prefixe_de_confiance.size()));
  s.signature_globale = globale.valeur();
  return s;
}

// What the constructor prepares for ajouter and terminer. If the key or the signature could not be
// read, erreur is set and both keep their zeroed defaults, so erreur must be tested before they
// are used.
struct VerificationEnContinu::Etat {
  // The first error of reading the key or the signature, or the key id
  // mismatch: reported by terminer(), after the download's own errors.
  std::optional<Erreur> erreur;
  ClePublique cle;
  Signature signature;
  std::string version_annoncee;
  bool version_signee_exigee = false;
  bool prehachee = false;
  crypto_generichash_state empreinte{};
};

VerificationEnContinu::VerificationEnContinu(std::string_view signature, std::string_view cle_publique,
                                             std::string_view version_annoncee, bool version_signee_exigee)
    : etat_(std::make_unique<Etat>()) {
  Etat& e = *etat_;
  e.version_annoncee = version_annoncee;
  e.version_signee_exigee = version_signee_exigee;
  if (!initialiser_sodium()) {
    e.erreur = Erreur{GenreErreur::verification, "libsodium indisponible"};
    return;
  }
  auto cle = lire_cle_publique(cle_publique);
  if (!cle) {
    e.erreur = cle.erreur();
    return;
  }
  auto sig = lire_signature(signature);
  if (!sig) {
    e.erreur = sig.erreur();
    return;
  }
  e.cle = cle.valeur();
  e.signature = std::move(sig.valeur());
  // The key id is only a label: comparing it gives a clearer error than a failed signature would,
  // while the proof is left to terminer.
  if (e.signature.identifiant != e.cle.identifiant) {
    e.erreur = Erreur{GenreErreur::cle_inattendue, "signée par une autre clé"};
    return;
  }
  e.prehachee = e.signature.algorithme[1] == 'D';
  // The digest is unkeyed and has the full 64 bytes, as minisign's prehashed form requires;
  // another length would make the signature fail.
  if (e.prehachee) crypto_generichash_init(&e.empreinte, nullptr, 0, crypto_generichash_BYTES_MAX);
}

// Defined here, where Etat is complete, because unique_ptr needs the full type to destroy it.
VerificationEnContinu::~VerificationEnContinu() = default;

void VerificationEnContinu::ajouter(std::span<const unsigned char> morceau) {
  // Pieces are ignored after an error, and in the legacy form, whose check needs the whole archive
  // at once in terminer.
  if (!etat_->erreur && etat_->prehachee)
    crypto_generichash_update(&etat_->empreinte, morceau.data(), morceau.size());
}

Resultat<> VerificationEnContinu::terminer(std::span<const unsigned char> archive) {
  Etat& e = *etat_;
  if (e.erreur) return *e.erreur;
  const Signature& s = e.signature;
  const ClePublique& k = e.cle;
  int resultat;
  if (e.prehachee) {
    std::array<unsigned char, crypto_generichash_BYTES_MAX> empreinte;
    // This closes the digest, so terminer is to be called once, with no piece added afterwards. In
    // this form the archive argument is not read: the verdict covers the pieces given to ajouter.
    crypto_generichash_final(&e.empreinte, empreinte.data(), empreinte.size());
    resultat =
        crypto_sign_verify_detached(s.signature.data(), empreinte.data(), empreinte.size(), k.cle.data());
  } else {
    resultat = crypto_sign_verify_detached(s.signature.data(), archive.data(), archive.size(), k.cle.data());
  }
  if (resultat != 0) return Erreur{GenreErreur::verification, "signature invalide"};

  // The global signature covers the 64 signature bytes followed by the comment, which ties the
  // comment to this very archive.
  std::vector<unsigned char> globale(s.signature.begin(), s.signature.end());
  globale.insert(globale.end(), s.commentaire_de_confiance.begin(), s.commentaire_de_confiance.end());
  if (crypto_sign_verify_detached(s.signature_globale.data(), globale.data(), globale.size(), k.cle.data()) !=
      0) {
    return Erreur{GenreErreur::verification, "signature du commentaire de confiance invalide"};
  }
  // Comes last because the version in the comment means something only once the global signature
  // has vouched for it.
  return verifier_version(s.commentaire_de_confiance, e.version_annoncee, e.version_signee_exigee);
}

Resultat<> verifier_signature(std::span<const unsigned char> archive, std::string_view signature,
                              std::string_view cle_publique, std::string_view version_annoncee,
                              bool version_signee_exigee) {
  // The archive is handed over twice, to ajouter for the prehashed form and to terminer for the
  // legacy one; each form uses only its own.
  VerificationEnContinu verification(signature, cle_publique, version_annoncee, version_signee_exigee);
  verification.ajouter(archive);
  return verification.terminer(archive);
}

}  // namespace orvane::maj
