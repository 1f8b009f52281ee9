// Serving the local pages from the embedded asset table, checked against the
// source files of the pages directory.
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "constantes/constantes.hpp"
#include "actifs/serveur.hpp"

namespace {

namespace fs = std::filesystem;
using namespace orvane;


// An address that does not parse records a failure and gives nullopt, the same result as a
// refusal. Callers therefore check the reply with ASSERT before they read it.
std::optional<shell::ReponseLocale> demander(std::string_view adresse) {
  auto url = url::Url::parse(adresse);
  EXPECT_TRUE(url) << adresse;
  return url ? actifs::servir(*url, constantes::origine_du_site) : std::nullopt;
}

// The file as the build step reads it: scripts get the site origin written in.
std::string source(std::string_view cle) {
  std::ostringstream tampon;
  // The leading slash of the key is dropped because joining a path with an absolute one discards
  // the left side: "/index.html" must become "index.html" to stay under pages. A file that cannot
  // be opened gives an empty text, not an error.
  tampon << std::ifstream(fs::path(ORVANE_SOURCE_DIR) / "pages" / cle.substr(1), std::ios::binary).rdbuf();
  std::string texte = tampon.str();
  if (cle.ends_with(".js")) {
    constexpr std::string_view marque = "__ORIGINE_DU_SITE__";
    // Each search resumes where the last replacement starts, so the inserted origin is scanned as
    // well. The loop ends only because the origin does not itself contain the marker.
    for (auto i = texte.find(marque); i != std::string::npos; i = texte.find(marque, i)) {
      texte.replace(i, marque.size(), constantes::origine_du_site);
    }
  }
  return texte;
}

// Builds a Content-Security-Policy hash source: SHA-256 of the exact bytes, in padded standard
// base64, between single quotes. The 32-byte digest gives 44 characters, and the encoded length
// also counts the terminating zero that the string constructor relies on.
std::string source_de_hachage(const std::string& octets) {
  unsigned char condensat[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(condensat, reinterpret_cast<const unsigned char*>(octets.data()), octets.size());
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, condensat, sizeof condensat, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(base64) + "'";
}

// A path is tried as it stands, then as a page name with the slash or ".html" supplied, and
// otherwise falls back to the start page. "/accueil" finds "/accueil.html", but "/accueil/" with
// its final slash does not and lands on "/index.html".
TEST(Actifs, ChercheLeCheminPuisSesFormesDePageEtSinonLaPageDeDepart) {
  struct Cas {
    std::string_view chemin, cle;
  };
  for (auto [chemin, cle] : {
           Cas{"", "/index.html"},
           Cas{"/", "/index.html"},
           Cas{"/index.html", "/index.html"},
           Cas{"index.html", "/index.html"},
           Cas{"/index", "/index.html"},
           Cas{"/accueil", "/accueil.html"},
           Cas{"/accueil.html", "/accueil.html"},
           Cas{"/depart.js", "/depart.js"},
           Cas{"/accueil/accueil.js", "/accueil/accueil.js"},
           Cas{"/accueil/", "/index.html"},
           Cas{"/absent.png", "/index.html"},
           Cas{"/INDEX.HTML", "/index.html"},
           Cas{"/../index.html", "/index.html"},
       }) {
    EXPECT_EQ(actifs::chercher(chemin).cle, cle) << chemin;
  }
}

TEST(Actifs, ServentLesOctetsDuDossierDesPagesAvecLeurType) {
  // An empty table would let the loop below pass without checking anything.
  ASSERT_FALSE(actifs::table().empty());
  for (const auto& entree : actifs::table()) {
    auto reponse = demander("orvane-app://localhost" + std::string(entree.cle));
    ASSERT_TRUE(reponse) << entree.cle;
    EXPECT_EQ(reponse->statut, 200);
    // Compared as a whole; the bytes themselves would flood the report.
    EXPECT_TRUE(reponse->corps == source(entree.cle))
        << entree.cle << ": " << reponse->corps.size() << " octets";
    // The stored stream may exceed the size announced for the asset by eight bytes at most: an
    // asset of 100 bytes may take up to 108.
    EXPECT_LE(entree.flux.size(), entree.taille + 8) << entree.cle;
    auto extension = fs::path(entree.cle).extension().string();
    // An asset whose extension is not listed here fails the test, so a new kind of file in the
    // pages directory needs its row.
    const std::vector<std::pair<std::string, std::string>> types = {
        {".html", "text/html"},    {".js", "text/javascript"}, {".css", "text/css"},
        {".svg", "image/svg+xml"}, {".webp", "image/webp"},    {".woff2", "font/woff2"}};
    auto type = std::find_if(types.begin(), types.end(), [&](auto& t) { return t.first == extension; });
    ASSERT_NE(type, types.end()) << entree.cle;
    EXPECT_EQ(reponse->type_mime, type->second) << entree.cle;
    // Only pages carry the policy.
    EXPECT_EQ(reponse->entetes.size(), extension == ".html" ? 1u : 0u) << entree.cle;
  }
}

TEST(Actifs, LaListeDesHachagesCorrespondAuxScriptsServisDepartPuisAccueil) {
  // sodium_init gives 0 the first time, 1 when the library is already initialised and -1 on
  // failure, so both 0 and 1 are accepted whatever test ran before.
  ASSERT_EQ(sodium_init() >= 0, true);
  std::vector<std::string> attendus;
  for (auto cle : {"/depart.js", "/accueil/accueil.js"}) {
    auto reponse = demander("orvane-app://localhost" + std::string(cle));
    ASSERT_TRUE(reponse) << cle;
    // The hash is taken over the served bytes, in which the site origin is already written. A hash
    // of the raw source file would differ as soon as the script contains the marker, and the
    // browser would block the script.
    attendus.push_back(source_de_hachage(reponse->corps));
  }
  // Copied into strings so that one comparison covers the count, the order and the text of the
  // hashes.
  std::vector<std::string> liste(actifs::hachages_des_scripts().begin(),
                                 actifs::hachages_des_scripts().end());
  EXPECT_EQ(liste, attendus);
}

TEST(Actifs, LaPageDeDepartPorteLaPolitiqueCompleteeDesHachages) {
  const auto& hachages = actifs::hachages_des_scripts();
  ASSERT_EQ(hachages.size(), 2u);
  // The header is compared as one string, so the order of directives and of the two hashes counts.
  // The site origin is listed under connect-src because 'self' covers only the origin of the local
  // page.
  const std::string attendue = "default-src 'self'; connect-src 'self' " +
                               std::string(constantes::origine_du_site) +
                               "; img-src 'self'; style-src 'self'; script-src 'self' " +
                               std::string(hachages[0]) + " " + std::string(hachages[1]);
  // The query and the fragment play no part in the lookup, an empty path means the start page, and
  // an unknown path falls back to it with the same policy.
  for (auto adresse :
       {"orvane-app://localhost/index.html", "orvane-app://localhost/index.html?vers=https%3A%2F%2Fx",
        "orvane-app://localhost", "orvane-app://localhost/", "orvane-app://localhost/inconnu#a"}) {
    auto reponse = demander(adresse);
    ASSERT_TRUE(reponse) << adresse;
    EXPECT_EQ(reponse->corps, source("/index.html")) << adresse;
    EXPECT_EQ(reponse->type_mime, "text/html");
    ASSERT_EQ(reponse->entetes.size(), 1u);
    EXPECT_EQ(reponse->entetes[0].first, "Content-Security-Policy");
    EXPECT_EQ(reponse->entetes[0].second, attendue) << adresse;
  }
}

TEST(Actifs, NeRepondentQuALOrigineLocale) {
  for (auto adresse : {"https://orvane.fr/index.html", "orvane-app://ailleurs/index.html",
                       "orvane://localhost/index.html", "http://localhost/index.html"}) {
    auto url = url::Url::parse(adresse);
    ASSERT_TRUE(url) << adresse;
    EXPECT_FALSE(actifs::servir(*url, constantes::origine_du_site)) << adresse;
  }
  auto serveur = actifs::serveur_local(std::string(constantes::origine_du_site));
  EXPECT_EQ(serveur.schema, "orvane-app");
  auto reponse = serveur.servir(*url::Url::parse("orvane-app://localhost/accueil"));
  ASSERT_TRUE(reponse);
  EXPECT_EQ(reponse->corps, source("/accueil.html"));
}

TEST(Actifs, UnFluxAbimeNeDonneRien) {
  const auto& vrai = actifs::chercher("/depart.js");
  // One missing byte at the end is enough for the whole content to be refused; no partial text
  // comes back.
  std::vector<std::uint8_t> tronque(vrai.flux.begin(), vrai.flux.end() - 1);
  std::vector<std::uint8_t> bruit(64, 0xA5);
  for (const auto& flux : {tronque, bruit}) {
    actifs::Entree abimee{vrai.cle, vrai.type, vrai.taille, flux, {}};
    EXPECT_FALSE(actifs::contenu(abimee));
  }
  // A stream longer than announced is refused too.
  actifs::Entree courte{vrai.cle, vrai.type, vrai.taille - 1, vrai.flux, {}};
  EXPECT_FALSE(actifs::contenu(courte));
}

}  // namespace
