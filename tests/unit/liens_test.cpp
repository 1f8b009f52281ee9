/*
 * Checks how an orvane: link becomes a page of the site and how the window is sent there.
 * page_du_lien builds the site address, aller loads the start page with such an address in its
 * vers parameter, and ouvrir_liens takes the first link of the scheme through both. The tests read
 * the outcome from the journal of ApplicationDouble, where the order of operations counts.
 */
#include "programme/liens.hpp"
#include "programme/programme.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "programme/etat.hpp"
#include "programme/site.hpp"
#include "support/shell_double.hpp"

namespace orvane::programme {
namespace {

using test::fenetre_principale;

using test::Operation;

// A failed EXPECT does not stop the test, so about:blank stands in rather than dereferencing an
// empty result.
url::Url u(std::string_view texte) {
  auto adresse = url::Url::parse(texte);
  EXPECT_TRUE(adresse) << texte;
  return adresse ? *adresse : *url::Url::parse("about:blank");
}

std::string site() {
  return origine().origin().serialize();
}

class Aller : public ::testing::Test {
 protected:
  Aller() {
    (void)app.creer_fenetre(fenetre_principale());
    // Drops anything recorded while the window was created, so the journal holds only what aller
    // does.
    app.journal.clear();
  }
  std::vector<Operation> attendu(const std::string& adresse) {
    return {{"naviguer", adresse}, {"desminimiser", ""}, {"montrer", ""}, {"focaliser", ""}};
  }
  test::ApplicationDouble app;
  Etat etat;
  // Built from app and etat, so it must stay declared after them: members are initialised in
  // declaration order.
  Programme p{app, etat};
  const std::string depart = adresse_de_depart().href();
};

TEST_F(Aller, SansCibleLaPageDeDepartSansRequete) {
  aller(p, nullptr);
  EXPECT_EQ(app.journal, attendu(depart));
}

TEST_F(Aller, CibleEntiereEncodeeDansVers) {
  // Parsing turns the space into %20, and encoding for vers then makes it %2520. Likewise %41
  // becomes %2541, so decoding vers once gives back the exact address, query and fragment
  // included.
  const url::Url cible = u(site() + "/a b/c:d?x=1&y=%41#frag");
  aller(p, &cible);
  EXPECT_EQ(app.journal, attendu(depart + "?vers=https%3A%2F%2F" + origine().hostname() +
                                 "%2Fa%2520b%2Fc%3Ad%3Fx%3D1%26y%3D%2541%23frag"));
}

TEST_F(Aller, CibleHorsDuSiteIgnoree) {
  const url::Url cible = u("https://exemple.com/a");
  aller(p, &cible);
  // A target on another origin is dropped, but the window still goes to the start page and comes
  // forward.
  EXPECT_EQ(app.journal, attendu(depart));
}

TEST_F(Aller, ChaqueEtapeTenteMalgreLesErreurs) {
  // With this error set, the journal must still hold all four operations: one that fails does not
  // hold back the next.
  app.fenetre()->echec = "refus";
  aller(p, nullptr);
  EXPECT_EQ(app.journal, attendu(depart));
}

TEST(AllerSansFenetre, NeFaitRien) {
  test::ApplicationDouble app;
  Etat etat;
  Programme p{app, etat};
  const url::Url cible = u(site() + "/a");
  aller(p, &cible);
  EXPECT_TRUE(app.journal.empty());
}

TEST(PageDuLien, HoteEtCheminDeviennentLeCheminDuSite) {
  const std::pair<std::string, std::string> cas[] = {
      {"orvane:///x", "/x"},
      {"orvane:x", "/x"},
      {"orvane://x", "/x"},
      {"orvane://", "/"},
      {"orvane:", "/"},
      {"orvane://a//b", "/a//b"},
      {"orvane:////a", "/a"},
      {"orvane://compte/a%20b", "/compte/a%20b"},
      {"orvane://compte/a b", "/compte/a%20b"},
      {"orvane://compte/securite?a=1&b=%20", "/compte/securite?a=1&b=%20"},
      {"orvane://x?", "/x?"},
      {"ORVANE://x", "/x"},
      {"orvane://x#fragment", "/x"},
      {"orvane://moi:secret@x:8080/y", "/x/y"},
      {"orvane://x/../y", "/x/y"},
      // Backslashes separate segments in the site's path: no leading empty
      // segment may survive, or the path would read as a host.
      {"orvane:///\\evil.example", "/evil.example"},
      {"orvane:/\\/evil.example/a?b", "/evil.example/a?b"},
      {"orvane:///\\\\\\evil.example", "/evil.example"},
      {"orvane:///\\", "/"},
      {"orvane://a/\\b", "/a//b"},
  };
  for (const auto& [lien, chemin] : cas) {
    const auto page = page_du_lien(u(lien));
    ASSERT_TRUE(page) << lien;
    EXPECT_EQ(page->href(), site() + chemin) << lien;
  }
  // Only the exact scheme is accepted: neither the site's own address nor orvane-app, which merely
  // begins the same way.
  EXPECT_FALSE(page_du_lien(u(site() + "/x")));
  EXPECT_FALSE(page_du_lien(u("orvane-app://localhost/index.html")));
}

TEST(OuvrirLiens, SeulLePremierLienDuSchemaEstOuvert) {
  test::ApplicationDouble app;
  Etat etat;
  Programme p{app, etat};
  (void)app.creer_fenetre(fenetre_principale());
  const std::string depart = adresse_de_depart().href();
  // Opens the links through the registered handler and returns just the addresses navigated to,
  // leaving out the other window operations.
  const auto naviguer = [&](std::vector<url::Url> liens) {
    app.journal.clear();
    app.enregistrer_liens([p](shell::Application&, const std::vector<url::Url>& liens) { ouvrir_liens(p, liens); });
    app.ouvrir_liens(liens);
    std::vector<std::string> adresses;
    for (const auto& op : app.journal) {
      if (op.nom == "naviguer") adresses.push_back(op.argument);
    }
    return adresses;
  };
  const std::string vers_b = depart + "?vers=" + "https%3A%2F%2F" + origine().hostname() + "%2Fb";
  EXPECT_EQ(naviguer({u("orvane://b"), u("orvane://c")}), std::vector<std::string>{vers_b});
  // A link of another scheme is skipped and does not end the search.
  EXPECT_EQ(naviguer({u("https://exemple.com/a"), u("orvane://b")}), std::vector<std::string>{vers_b});
  // With no link of the scheme there is no navigation at all, unlike aller with a null target,
  // which loads the start page.
  EXPECT_TRUE(naviguer({u("https://exemple.com/a"), u("mailto:a@b.c")}).empty());
  EXPECT_TRUE(naviguer({}).empty());
}

}  // namespace
}  // namespace orvane::programme
