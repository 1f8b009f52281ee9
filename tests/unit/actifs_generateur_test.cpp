// The build step that turns a pages directory into the asset table, run as
// the build runs it, on small fixture directories.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/fichiers.hpp"
#include "support/processus.hpp"

namespace {

namespace fs = std::filesystem;

// Holds the input pages under src and the generated table beside that directory, so the output is
// never read as a page. Files stay from one run to the next, which lets a test change one page and
// generate again.
class Pages {
 public:
  void ecrire(const std::string& chemin, const std::string& texte) {
    orvane::test::ecrire_fichier(racine_ / "src" / chemin, texte);
  }

  // Runs the tool; the exit status, and the generated source when it succeeded.
  std::pair<int, std::string> generer(const std::string& origine = "https://exemple.test") {
    auto sortie = racine_ / "table.cpp";
    // Without this, a failed run could return the table of the run before it; now a file found
    // afterwards comes from this run.
    fs::remove(sortie);
    const int statut =
        orvane::test::executer({std::string(ORVANE_BINARY_DIR) + "/app/actifs/orvane-generer-actifs",
                                (racine_ / "src").string(), sortie.string(), origine},
                               nullptr, orvane::systeme::flux_nul);
    std::string source;
    if (fs::exists(sortie)) source = orvane::test::lire_fichier(sortie);
    return {statut, source};
  }

 private:
  // Must stay declared before racine_, which is initialised from its path.
  orvane::test::DossierTemporaire temporaire_{"orvane-pages-"};
  fs::path racine_ = temporaire_.chemin();
};

std::vector<std::string> hachages(const std::string& source) {
  std::vector<std::string> trouves;
  // Matches the hashes as string literals of the generated C++, in order of appearance and with
  // duplicates kept. The captured group drops the double quotes but keeps the single ones:
  // "'sha256-abc='" gives 'sha256-abc='.
  std::regex motif("\"('sha256-[A-Za-z0-9+/=]+')\"");
  for (auto it = std::sregex_iterator(source.begin(), source.end(), motif); it != std::sregex_iterator();
       ++it) {
    trouves.push_back((*it)[1]);
  }
  return trouves;
}

// 65 bytes with the newline, the size that the type test below expects for /index.html. Its script
// is named by src, so the page itself adds no hash.
constexpr auto page = "<!doctype html><title>t</title><script src=\"depart.js\"></script>\n";

// Expected values from `printf '...' | openssl dgst -sha256 -binary | base64`.
TEST(GenerateurActifs, HacheLesScriptsTelsQuilsSontServisEtDansLordreDeLaTable) {
  Pages pages;
  pages.ecrire("index.html", page);
  pages.ecrire("accueil/accueil.js", "\"accueil\";\n");
  // Written last, yet its hash is expected first: the order under test is not that of creation.
  pages.ecrire("depart.js", "const site = \"__ORIGINE_DU_SITE__\";\n");
  auto [statut, source] = pages.generer();
  ASSERT_EQ(statut, 0);
  // Hashed after the origin was written in: const site = "https://exemple.test";
  EXPECT_EQ(hachages(source),
            (std::vector<std::string>{"'sha256-DRMG2Gz6z/+5NiL2jrPDmOpVqsU5BE0dy3ShGhU23h0='",
                                      "'sha256-YPRG3eouqHZcuNPD4sjK2f7XapJYi+ohmEFAqz/VBoQ='"}));

  // One letter changes in depart.js, so the first hash must change while the second, that of
  // accueil.js, stays the same.
  pages.ecrire("depart.js", "const sitE = \"__ORIGINE_DU_SITE__\";\n");
  std::tie(statut, source) = pages.generer();
  ASSERT_EQ(statut, 0);
  EXPECT_EQ(hachages(source),
            (std::vector<std::string>{"'sha256-caDHGWQXmR8uVZVnZ81B1VfmYejEGfTyuBeM3df4RU0='",
                                      "'sha256-YPRG3eouqHZcuNPD4sjK2f7XapJYi+ohmEFAqz/VBoQ='"}));
}

TEST(GenerateurActifs, DonneAChaqueExtensionSonType) {
  Pages pages;
  pages.ecrire("index.html", page);
  // Each of these files holds the single byte "x", hence the size 1 in the entries below. MAJ.HTML
  // shows that the extension is recognised whatever its case, while the path keeps its capitals.
  for (auto nom : {"a.js", "a.css", "a.svg", "b/a.webp", "b/a.woff2", "b/MAJ.HTML"}) pages.ecrire(nom, "x");
  auto [statut, source] = pages.generer();
  ASSERT_EQ(statut, 0);
  // Only the start of each entry is looked for: path, type and size.
  for (auto entree : {"{\"/index.html\", \"text/html\", 65,", "{\"/a.js\", \"text/javascript\", 1,",
                      "{\"/a.css\", \"text/css\", 1,", "{\"/a.svg\", \"image/svg+xml\", 1,",
                      "{\"/b/a.webp\", \"image/webp\", 1,", "{\"/b/a.woff2\", \"font/woff2\", 1,",
                      "{\"/b/MAJ.HTML\", \"text/html\", 1,"}) {
    EXPECT_NE(source.find(entree), std::string::npos) << entree;
  }
}

// What the local page policy would refuse, or what could not be served, stops the build.
TEST(GenerateurActifs, RefuseCeQueLaPolitiqueOuLeServiceNePeuventPrendre) {
  // The origin has a default, so a case sets it only when the origin itself is what must be
  // refused.
  struct Cas {
    std::string fichier;
    std::string contenu;
    std::string origine = "https://exemple.test";
  };
  // The cases cover inline scripts and styles, event handler attributes with or without quotes,
  // and files with an unknown extension or none. In the last one the origin carries a double
  // quote, which would close the string it is written into; a.js has no placeholder, so the
  // refusal comes from the origin alone.
  for (const auto& cas : std::vector<Cas>{
           {"index.html", "<script>alert(1)</script>"},
           {"index.html", "<SCRIPT type=module>alert(1)</SCRIPT>"},
           {"index.html", "<script src=\"a.js\">alert(1)</script>"},
           {"index.html", "<style>p{color:red}</style>"},
           {"index.html", "<p style=\"color:red\">x</p>"},
           {"index.html", "<button type=button onclick='x()'>x</button>"},
           {"autre.html", "<img src=x onerror=alert(1)>"},
           {"notes.txt", "x"},
           {"sansextension", "x"},
           {"a.js", "x", "https://exemple.test\";alert(1);\""},
       }) {
    Pages pages;
    // A valid start page comes first, since its absence is refused too, as the end of this test
    // shows; the case's own content is then the only reason left. Cases named index.html replace
    // it.
    pages.ecrire("index.html", page);
    pages.ecrire(cas.fichier, cas.contenu);
    auto [statut, source] = pages.generer(cas.origine);
    EXPECT_NE(statut, 0) << cas.fichier << ": " << cas.contenu;
    // A refusal must also leave no table behind for the build to pick up.
    EXPECT_TRUE(source.empty()) << cas.fichier;
  }

  Pages sans_depart;
  // The page is valid but not named index.html, so what is refused is the missing start page.
  sans_depart.ecrire("accueil.html", page);
  EXPECT_NE(sans_depart.generer().first, 0);
}

TEST(GenerateurActifs, LaissePasserUnScriptEnCommentaireEtLesAttributsVoisins) {
  Pages pages;
  // Near misses of the refused cases: a script inside a comment, an attribute whose name merely
  // ends in "style", "on=" within a quoted value, a bare ">" in text, and a script with src whose
  // body is only a newline.
  pages.ecrire("index.html",
               "<!doctype html><!-- <script>x</script> --><p data-style=\"x\" title='on=1'>a > b</p>"
               "<script src=\"depart.js\">\n</script>\n");
  EXPECT_EQ(pages.generer().first, 0);
}

}  // namespace
