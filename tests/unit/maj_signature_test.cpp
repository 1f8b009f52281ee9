/*
 * Checks that a signed archive is accepted or refused for the right reason, and that the Base64
 * decoder under it is strict. The first fixture signs a generated archive, then hands the bytes,
 * the Base64 of the signature text, the public key and the announced version to
 * verifier_signature; tests alter one of these and compare the error kind. The streaming class
 * gets the same bytes in pieces and must agree with the minisign program. The second fixture
 * assembles key and signature texts by hand, so that the values inside them can be chosen freely.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "maj/signature.hpp"
#include "support/maj_outils.hpp"

namespace orvane::maj {
namespace {

using test::base64;

// A decoding failure is recorded but does not stop the test: the caller gets an empty string, so
// indexing into its lines afterwards is only valid when decoding succeeded.
std::string decoder(std::string_view texte) {
  auto octets = decoder_base64(texte);
  EXPECT_TRUE(octets) << texte;
  return octets ? std::string(octets.valeur().begin(), octets.valeur().end()) : std::string();
}

// Cuts at each line feed and keeps what follows the last one, even when empty: "a\nb\n" gives "a",
// "b" and "". joindre can therefore rebuild the same text, final line feed included.
std::vector<std::string> lignes(const std::string& texte) {
  std::vector<std::string> l;
  std::size_t debut = 0;
  for (std::size_t fin; (fin = texte.find('\n', debut)) != std::string::npos; debut = fin + 1) {
    l.push_back(texte.substr(debut, fin - debut));
  }
  l.push_back(texte.substr(debut));
  return l;
}

// The separator goes between elements only, so a final line end appears only if the last element
// is empty, as lignes leaves it.
std::string joindre(const std::vector<std::string>& l, const char* sep = "\n") {
  std::string texte;
  for (std::size_t i = 0; i < l.size(); ++i) texte += (i ? sep : "") + l[i];
  return texte;
}

// Success is mapped to reglages, a kind none of these tests expects, so an unexpected acceptance
// fails the comparison instead of reading an error that is not there.
GenreErreur genre(const Resultat<>& r) {
  return r ? GenreErreur::reglages : r.erreur().genre;
}

// An archive signed by the real minisign program, and what the manifest
// and the settings would carry.
class MajSignature : public ::testing::Test {
 protected:
  void SetUp() override {
    fichier = cle.dossier() / "archive.tar.gz";
    archive = std::string(70000, '\0');
    // The i / 251 term shifts the pattern as it goes, so the bytes do not simply repeat every 256
    // positions as i * 7 alone would.
    for (std::size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<char>(i * 7 + i / 251);
    test::ecrire_fichier(fichier, archive);
  }
  Resultat<> verifier(const std::string& signature, const std::string& version = "0.4.0", bool exigee = false,
                      const std::string* cle_publique = nullptr) {
    // A view of the archive member, not a copy: a test that changes a byte of archive changes what
    // the next call verifies.
    std::span<const unsigned char> octets(reinterpret_cast<const unsigned char*>(archive.data()),
                                          archive.size());
    return verifier_signature(octets, signature, cle_publique ? *cle_publique : cle.cle_publique(), version,
                              exigee);
  }
  // The signature file's text with line `n` changed.
  std::string changer_ligne(const std::string& signature, std::size_t n, const std::string& nouvelle) {
    // Lines count from 0: untrusted comment, signature, trusted comment, global signature. The
    // index is not checked, so n must name an existing line. The whole text is encoded again
    // because the verifier takes the Base64 of the file, not the file.
    auto l = lignes(decoder(signature));
    l[n] = nouvelle;
    return base64(joindre(l));
  }

  test::Minisign cle;
  std::filesystem::path fichier;
  std::string archive;
};

TEST_F(MajSignature, LesDeuxFormesDeMinisignSontAcceptees) {
  std::string prehachee = cle.signer(fichier);
  // The second line is itself Base64, and its first two bytes name the algorithm: "ED" for the
  // prehashed form, "Ed" for the older one. Checking the tag proves that both forms are really
  // exercised.
  EXPECT_EQ(decoder(lignes(decoder(prehachee))[1]).substr(0, 2), "ED");
  EXPECT_TRUE(verifier(prehachee));
  std::string ancienne = cle.signer(fichier, "horodatage:1", true);
  EXPECT_EQ(decoder(lignes(decoder(ancienne))[1]).substr(0, 2), "Ed");
  EXPECT_TRUE(verifier(ancienne));
}

TEST_F(MajSignature, UneAutreCleEstRefusee) {
  test::Minisign autre;
  std::string signature = autre.signer(fichier);
  // A signature from another key pair has its own error kind, separate from a signature that fails
  // to verify.
  EXPECT_EQ(genre(verifier(signature)), GenreErreur::cle_inattendue);
}

TEST_F(MajSignature, UnOctetChangeSuffitAFaireEchouer) {
  for (bool ancien : {false, true}) {
    std::string signature = cle.signer(fichier, "horodatage:1", ancien);
    ASSERT_TRUE(verifier(signature));

    archive[archive.size() / 2] ^= 1;
    EXPECT_EQ(genre(verifier(signature)), GenreErreur::verification) << "archive";
    // Flipping the same bit again restores the archive, so the next two checks fail because of the
    // signature text alone.
    archive[archive.size() / 2] ^= 1;

    std::string binaire = decoder(lignes(decoder(signature))[1]);
    // After the 2-byte tag and the 8-byte key id, offset 40 is byte 30 of the 64-byte signature.
    // Tag and id stay intact, so the refusal comes from the signature itself.
    binaire[40] ^= 0x20;
    EXPECT_EQ(genre(verifier(changer_ligne(signature, 1, base64(binaire)))), GenreErreur::verification)
        << "signature";

    // The prefix stays well formed and only the value goes from 1 to 2. The global signature
    // covers this comment, so the result is a verification error, not a format error.
    EXPECT_EQ(genre(verifier(changer_ligne(signature, 2, "trusted comment: horodatage:2"))),
              GenreErreur::verification)
        << "commentaire de confiance";
  }
}

TEST_F(MajSignature, LaVersionSigneeDoitEtreLaVersionAnnoncee) {
  struct Cas {
    const char* commentaire;
    const char* annoncee;
    bool exigee;
    bool reussite;
    // Compared only for cases that must fail; successful cases leave it as {}.
    GenreErreur erreur;
  };
  // The rows fix the comparison rules: leading "v" letters are ignored, even two of them; "0.4" is
  // not completed to "0.4.0"; "+2" and "+1" differ; and a word such as "nightly" only has to match
  // itself. A comment with no version field passes unless the version is required, and then gives
  // version_absente rather than version_differente.
  const Cas cas[] = {
      {"timestamp:1\tfile:archive.tar.gz\tversion:0.4.0", "0.4.0", false, true, {}},
      {"timestamp:1\tfile:archive.tar.gz\tversion:0.4.0", "0.4.1", false, false,
       GenreErreur::version_differente},
      {"version:v0.4.0", "0.4.0", false, true, {}},
      {"version:0.4.0", "vv0.4.0", false, true, {}},
      {"version:0.4.0+2", "0.4.0+1", false, false, GenreErreur::version_differente},
      {"version:nightly", "nightly", false, true, {}},
      {"version:0.4", "0.4.0", false, false, GenreErreur::version_differente},
      {"version:0.4.0\tversion:0.5.0", "0.4.0", false, true, {}},  // the first field counts
      {"timestamp:1\tfile:archive.tar.gz", "0.4.0", false, true, {}},
      {"timestamp:1\tfile:archive.tar.gz", "0.4.0", true, false, GenreErreur::version_absente},
      {"timestamp:1\tversion:0.4.0", "0.4.0", true, true, {}},
  };
  for (const auto& c : cas) {
    auto r = verifier(cle.signer(fichier, c.commentaire), c.annoncee, c.exigee);
    EXPECT_EQ(r.ok(), c.reussite) << c.commentaire << " / " << c.annoncee;
    // Reads the error only when there is one; an unexpected success has already been reported by
    // the line above.
    if (!c.reussite && !r) {
      EXPECT_EQ(r.erreur().genre, c.erreur) << c.commentaire;
    }
  }
}

TEST_F(MajSignature, FormatsDesTextes) {
  std::string signature = cle.signer(fichier);
  std::string pub = decoder(cle.cle_publique());

  // The signature file's text itself instead of its Base64.
  EXPECT_EQ(genre(verifier(decoder(signature))), GenreErreur::base64);
  // A third line in the public key, and CRLF line ends, change nothing.
  std::string troisieme = base64(pub + "\nune ligne de plus\n");
  EXPECT_TRUE(verifier(signature, "0.4.0", false, &troisieme));
  std::string crlf = base64(joindre(lignes(pub), "\r\n"));
  EXPECT_TRUE(verifier(base64(joindre(lignes(decoder(signature)), "\r\n")), "0.4.0", false, &crlf));

  auto l = lignes(decoder(signature));
  struct Cas {
    std::string signature;
    GenreErreur erreur;
  };
  // Each row breaks one rule. Missing lines, no space after "trusted comment:", a space after the
  // Base64 and a wrong length are encoding errors: dropping 4 characters of l[1] removes 3 of its
  // 74 bytes, and 63 bytes is one short of a signature. An unknown tag is an algorithm error, and
  // "ed" shows that the first letter's case matters. The last three rows are invalid UTF-8: a
  // stray 0xff, an overlong form and a surrogate.
  const Cas cas[] = {
      {base64(l[0]), GenreErreur::encodage_invalide},
      {base64(l[0] + "\n" + l[1]), GenreErreur::encodage_invalide},
      {base64(l[0] + "\n" + l[1] + "\n" + l[2]), GenreErreur::encodage_invalide},
      {changer_ligne(signature, 2, "trusted comment:horodatage:1"), GenreErreur::encodage_invalide},
      {changer_ligne(signature, 1, l[1].substr(4)), GenreErreur::encodage_invalide},
      {changer_ligne(signature, 1, l[1] + " "), GenreErreur::encodage_invalide},
      {changer_ligne(signature, 3, base64(std::string(63, 'x'))), GenreErreur::encodage_invalide},
      {changer_ligne(signature, 1, base64("Ex" + decoder(l[1]).substr(2))),
       GenreErreur::algorithme_non_pris_en_charge},
      {changer_ligne(signature, 1, base64("ed" + decoder(l[1]).substr(2))),
       GenreErreur::algorithme_non_pris_en_charge},
      {base64(l[0] + "\n" + l[1] + "\xff\n" + l[2] + "\n" + l[3]), GenreErreur::texte},
      {base64("\xc0\xaf"), GenreErreur::texte},
      {base64("\xed\xa0\x80"), GenreErreur::texte},
  };
  for (const auto& c : cas) EXPECT_EQ(genre(verifier(c.signature)), c.erreur) << decoder(c.signature);

  auto pl = lignes(pub);
  // Cas is reused with its signature field holding a public key. A key is 42 bytes, 2 of tag, 8 of
  // id and 32 of key, so keeping 41 cuts off the last one.
  const Cas cles[] = {
      {base64(pl[0]), GenreErreur::encodage_invalide},
      {base64(pl[0] + "\n" + base64(decoder(pl[1]).substr(0, 41))), GenreErreur::encodage_invalide},
      {base64(pl[0] + "\n" + base64("Ex" + decoder(pl[1]).substr(2))),
       GenreErreur::algorithme_non_pris_en_charge},
      {"pas de la base64", GenreErreur::base64},
  };
  for (const auto& c : cles) EXPECT_EQ(genre(verifier(signature, "0.4.0", false, &c.signature)), c.erreur);
  // The second letter of the key's tag is accepted in either case.
  std::string majuscule = base64(pl[0] + "\n" + base64("ED" + decoder(pl[1]).substr(2)));
  EXPECT_TRUE(verifier(signature, "0.4.0", false, &majuscule));
}

// Fed in pieces as a download feeds it, the verification reaches the verdict
// of `minisign -V` on the same bytes, for both forms, intact or tampered.
TEST_F(MajSignature, EnContinuCommeMinisign) {
  const std::filesystem::path signature_fichier = cle.dossier() / "signature.minisig";
  const std::filesystem::path cle_fichier = cle.dossier() / "cle.pub";
  const std::filesystem::path essai = cle.dossier() / "essai.tar.gz";
  for (bool ancien : {false, true}) {
    const std::string signature = cle.signer(fichier, "horodatage:1", ancien);
    // minisign reads the signature file as plain text, while the verifiers take its Base64, hence
    // the decoding here.
    test::ecrire_fichier(signature_fichier, decoder(signature));
    // npos stands for the intact archive; the other values change the first, middle and last byte,
    // so a piece lost at either end would show.
    for (std::size_t change : {std::string::npos, std::size_t{0}, archive.size() / 2, archive.size() - 1}) {
      std::string octets = archive;
      if (change != std::string::npos) octets[change] ^= 0x01;
      test::ecrire_fichier(essai, octets);
      const bool minisign = test::executer({"minisign", "-V", "-q", "-p", cle_fichier.string(), "-x",
                                            signature_fichier.string(), "-m", essai.string()}) == 0;
      // Pins the reference itself first: minisign must accept the intact bytes and refuse each
      // changed copy before its verdict is used below.
      EXPECT_EQ(minisign, change == std::string::npos);
      std::span<const unsigned char> tout(reinterpret_cast<const unsigned char*>(octets.data()),
                                          octets.size());
      for (std::size_t morceau : {std::size_t{1}, std::size_t{7}, std::size_t{16384}, octets.size()}) {
        VerificationEnContinu verification(signature, cle.cle_publique(), "0.4.0", false);
        for (std::size_t i = 0; i < tout.size(); i += morceau) {
          // The last piece may be shorter: with 16384, the 70000 bytes make four full pieces and
          // one of 4464.
          verification.ajouter(tout.subspan(i, std::min(morceau, tout.size() - i)));
        }
        // terminer receives the whole content again, and it must be the same bytes that were fed
        // to ajouter.
        auto r = verification.terminer(tout);
        EXPECT_EQ(static_cast<bool>(r), minisign) << ancien << " " << change << " " << morceau;
        if (!r) {
          EXPECT_EQ(r.erreur().genre, GenreErreur::verification);
        }
      }
      EXPECT_EQ(static_cast<bool>(verifier_signature(tout, signature, cle.cle_publique(), "0.4.0", false)),
                minisign);
    }
  }
}

TEST(MajBase64, Stricte) {
  struct Cas {
    const char* texte;
    const char* octets;  // nullptr: refused
  };
  // Unused trailing bits must be zero: "TWE=" ends on E, 000100, whose last two bits are clear,
  // while F, 000101, leaves a 1 behind and is refused.
  const Cas cas[] = {
      {"", ""},
      {"TWFu", "Man"},
      {"TWE=", "Ma"},
      {"TQ==", "M"},
      {"+/+/", "\xfb\xff\xbf"},
      {"TWF=", nullptr},  // non-zero trailing bits
      {"TR==", nullptr},  // non-zero trailing bits
      {"TWE", nullptr},   // missing padding
      {"TQ=", nullptr},
      {"TWE==", nullptr},  // extra padding
      {"TWFu=", nullptr},
      {"TW Fu", nullptr},
      {"TWFu\n", nullptr},
      {"TW\nFu", nullptr},
      {" TWFu", nullptr},
      {"TWFu\r", nullptr},
      {"TW-_", nullptr},  // URL-safe alphabet
      {"=TWF", nullptr},
      {"TQ==TWFu", nullptr},
  };
  for (const auto& c : cas) {
    auto r = decoder_base64(c.texte);
    if (c.octets == nullptr) {
      EXPECT_FALSE(r) << c.texte;
      if (!r) {
        EXPECT_EQ(r.erreur().genre, GenreErreur::base64);
      }
    } else {
      ASSERT_TRUE(r) << c.texte;
      // The expected bytes are a C string, so a case whose output contains a zero byte could not
      // be written this way.
      EXPECT_EQ(std::string(r.valeur().begin(), r.valeur().end()), c.octets);
    }
  }
}

// Signatures a lenient Ed25519 would accept, made here with libsodium since
// minisign never writes them.
class MajSignatureForgee : public ::testing::Test {
 protected:
  void SetUp() override {
    // sodium_init returns 1 when the library is already initialised, which is why any value from 0
    // up is accepted.
    ASSERT_GE(sodium_init(), 0);
    crypto_sign_keypair(pk.data(), sk.data());
  }
  std::string cle_publique(const std::array<unsigned char, 32>& k) {
    std::string octets = "Ed" + std::string(id.begin(), id.end()) + std::string(k.begin(), k.end());
    return base64("untrusted comment: cle\n" + base64(octets) + "\n");
  }
  std::string signature(const std::array<unsigned char, 64>& sig,
                        const std::array<unsigned char, 64>& globale) {
    // The "ED" tag announces the prehashed form, so sig has to be made over empreinte(), not over
    // the archive.
    std::string octets = "ED" + std::string(id.begin(), id.end()) + std::string(sig.begin(), sig.end());
    return base64("untrusted comment: sig\n" + base64(octets) + "\ntrusted comment: " + commentaire + "\n" +
                  base64(std::string(globale.begin(), globale.end())) + "\n");
  }
  std::array<unsigned char, 64> signer(std::span<const unsigned char> message) {
    std::array<unsigned char, 64> s;
    crypto_sign_detached(s.data(), nullptr, message.data(), message.size(), sk.data());
    return s;
  }
  std::array<unsigned char, 64> signer_globale(const std::array<unsigned char, 64>& sig) {
    // The global signature covers the 64 signature bytes followed by the comment text without its
    // "trusted comment: " prefix. Any change to sig or commentaire needs a new one.
    std::vector<unsigned char> m(sig.begin(), sig.end());
    m.insert(m.end(), commentaire.begin(), commentaire.end());
    return signer(m);
  }
  std::array<unsigned char, 64> empreinte() {
    std::array<unsigned char, 64> h;
    // Unkeyed BLAKE2b with a 64-byte output, the digest the prehashed form signs.
    crypto_generichash(h.data(), h.size(), archive.data(), archive.size(), nullptr, 0);
    return h;
  }

  // Written into both the key and the signature, so the ids match and refusals below come from the
  // curve arithmetic.
  std::array<unsigned char, 8> id = {1, 2, 3, 4, 5, 6, 7, 8};
  std::array<unsigned char, 32> pk;
  std::array<unsigned char, 64> sk;
  std::string commentaire = "timestamp:1";
  std::vector<unsigned char> archive = std::vector<unsigned char>(1000, 0x5a);
};

TEST_F(MajSignatureForgee, LaSignatureDeReferenceVerifie) {
  // The control case: it shows that the hand-built texts are well formed, without which the
  // refusals that follow would prove nothing.
  auto sig = signer(empreinte());
  EXPECT_TRUE(
      verifier_signature(archive, signature(sig, signer_globale(sig)), cle_publique(pk), "0.4.0", false));
}

TEST_F(MajSignatureForgee, UnScalaireNonCanoniqueEstRefuse) {
  auto sig = signer(empreinte());
  // S + L, the same point equation, not a canonical encoding.
  static constexpr unsigned char l[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                          0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                                          0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};
  // S is the little-endian second half of the signature. The addition carries byte by byte: 0x20 +
  // 0xed = 0x10d stores 0x0d and carries 1. S is below L, so the sum stays under 2^254 and the
  // last carry is 0.
  unsigned retenue = 0;
  for (int i = 0; i < 32; ++i) {
    unsigned somme = sig[32 + i] + l[i] + retenue;
    sig[32 + i] = static_cast<unsigned char>(somme);
    retenue = somme >> 8;
  }
  // The global signature is made again over the altered bytes, so it remains valid and the altered
  // S is the one thing left to refuse.
  auto r = verifier_signature(archive, signature(sig, signer_globale(sig)), cle_publique(pk), "0.4.0", false);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.erreur().genre, GenreErreur::verification);
}

TEST_F(MajSignatureForgee, LaCleDuPointNeutreEstRefusee) {
  // With A the neutral point, R = neutral and S = 0 satisfy the equation for
  // every message.
  std::array<unsigned char, 32> neutre{1};
  // The first 32 bytes, 1 then zeros, encode the neutral point as R, and the zeros after them are
  // S. The same bytes serve as the global signature because the equation does not depend on the
  // message.
  std::array<unsigned char, 64> sig{1};
  auto r = verifier_signature(archive, signature(sig, sig), cle_publique(neutre), "0.4.0", false);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.erreur().genre, GenreErreur::verification);
}

}  // namespace
}  // namespace orvane::maj
