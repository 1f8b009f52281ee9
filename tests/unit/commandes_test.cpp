/*
 * Runs menu commands by their id against an application double and compares the journal of
 * operations they leave, in order. The zoom factor lives in the shared state and each zoom command
 * starts from it. Pasting a link reads the clipboard, lets lien_dans pick the first acceptable
 * address, and then takes one of three ways: a site link travels through the start page, an
 * authentication link loads directly, and no link opens an explanatory dialog. The fixture needs
 * its dialog service and its main window before any command runs.
 */
#include "programme/commandes.hpp"
#include "programme/programme.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "constantes/constantes.hpp"
#include "programme/dialogues.hpp"
#include "programme/etat.hpp"
#include "programme/site.hpp"
#include "support/langue_imposee.hpp"
#include "support/shell_double.hpp"
#include "url/form.hpp"

namespace orvane::programme {
namespace {

using test::Operation;

// The site origin as a link prefix ("https://host[:port]"), whatever the build.
std::string site() {
  return origine().origin().serialize();
}
std::string site_www() {
  const url::Url o = origine();
  // hostname() comes without the port, so the port is put back when the origin has one.
  return "https://www." + o.hostname() + (o.port().empty() ? "" : ":" + o.port());
}
std::string hote_auth() {
  return "https://" + std::string(constantes::hote_authentification);
}

class Commandes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dialog service has to be started first, because without it an information dialog shows
    // nothing. The journal is cleared last so that the tests count only the operations of their
    // own commands.
    ASSERT_TRUE(service_dialogues(etat_).initialiser(app_));
    shell::DescriptionFenetre principale;
    principale.label = "main";
    ASSERT_TRUE(app_.creer_fenetre(std::move(principale)).ok());
    app_.journal.clear();
  }

  // Runs the command several times and gives the zoom factor after each.
  std::vector<double> tailles(const std::string& id, int fois) {
    std::vector<double> suite;
    for (int i = 0; i < fois; ++i) {
      commande_du_menu(p_, id);
      suite.push_back(etat_.taille);
    }
    return suite;
  }

  // The site address that a navigation to the start page asks for.
  static std::optional<std::string> demande(const Operation& operation) {
    // Gives nullopt for any operation that is not a navigation to the start page with a "vers"
    // field, so a wrong destination shows up as a failed comparison.
    auto adresse = url::Url::parse(operation.argument);
    if (operation.nom != "naviguer" || !adresse || !adresse->query()) return std::nullopt;
    // The query is known to exist here, so '?' is found and the cut leaves the bare page address
    // to compare.
    const std::string sans_requete = adresse->href().substr(0, adresse->href().find('?'));
    if (sans_requete != adresse_de_depart().href()) return std::nullopt;
    // Reading the query as a form undoes its escaping, which makes the value comparable with the
    // address that was pasted.
    for (const auto& [nom, valeur] : url::parse_form(*adresse->query())) {
      if (nom == "vers") return valeur;
    }
    return std::nullopt;
  }

  // Members are built in the order they are declared, so p_, which is made from the other two, has
  // to stay last.
  test::ApplicationDouble app_;
  Etat etat_;
  Programme p_{app_, etat_};
};

TEST_F(Commandes, ZoomInStepsByElevenPercentUpToTwo) {
  // Each step multiplies the previous factor by 1.1, rounding included, hence the exact decimals.
  // The eighth would give 1.9487 x 1.1 = 2.14 and is held at 2.0.
  EXPECT_EQ(tailles("plus-grand", 9),
            (std::vector<double>{1.1, 1.2100000000000002, 1.3310000000000004, 1.4641000000000006,
                                 1.6105100000000008, 1.771561000000001, 1.9487171000000014, 2.0, 2.0}));
  ASSERT_FALSE(app_.journal.empty());
  EXPECT_EQ(app_.journal.back(), (Operation{"regler_zoom", "2"}));
  // The ninth command changes nothing in the factor but is still sent to the window.
  EXPECT_EQ(app_.journal.size(), 9u);
}

TEST_F(Commandes, ZoomOutDividesByElevenPercentDownToSixTenths) {
  // The sixth step would give 0.6209 / 1.1 = 0.564 and is held at 0.6.
  EXPECT_EQ(tailles("plus-petit", 7),
            (std::vector<double>{0.9090909090909091, 0.8264462809917354, 0.7513148009015777,
                                 0.6830134553650705, 0.620921323059155, 0.6, 0.6}));
}

TEST_F(Commandes, ZoomStartsAfreshFromTheBounds) {
  tailles("plus-grand", 8);
  // The bounded factor is what gets stored: going down from 2.0 gives 2.0 / 1.1 = 1.818, not the
  // 1.9487 that came before the bound. Likewise 0.6 x 1.1 = 0.66 on the way up.
  EXPECT_EQ(tailles("plus-petit", 1), std::vector<double>{1.8181818181818181});
  tailles("plus-petit", 20);
  EXPECT_EQ(tailles("plus-grand", 1), std::vector<double>{0.66});
  EXPECT_EQ(tailles("taille-normale", 1), std::vector<double>{1.0});
  EXPECT_EQ(app_.journal.back(), (Operation{"regler_zoom", "1"}));
}

TEST_F(Commandes, NavigationCommandsActOnTheMainWindow) {
  app_.fenetre()->echec = "vue fermée";  // errors are ignored
  for (const char* id : {"recharger", "precedent", "suivant", "inconnu", "", "Recharger"}) {
    commande_du_menu(p_, id);
  }
  // The three known ids are each tried although the window reports a failure every time. Unknown
  // and empty ids do nothing, and "Recharger" shows that case counts.
  EXPECT_EQ(app_.journal,
            (std::vector<Operation>{
                {"recharger", ""}, {"evaluer", "history.back()"}, {"evaluer", "history.forward()"}}));
}

TEST_F(Commandes, HomeOpensTheStartPageAndBringsTheWindowForward) {
  commande_du_menu(p_, "accueil");
  EXPECT_EQ(app_.journal, (std::vector<Operation>{{"naviguer", adresse_de_depart().href()},
                                                  {"desminimiser", ""},
                                                  {"montrer", ""},
                                                  {"focaliser", ""}}));
}

TEST(CommandesSansFenetre, NothingHappens) {
  test::ApplicationDouble app;
  Etat etat;
  Programme p{app, etat};
  // The clipboard holds a good link, so the paste command has something to act on. The journal
  // still stays empty: without a window the clipboard is not even read.
  app.presse_papiers = site() + "/a";
  for (const char* id : {"accueil", "recharger", "precedent", "suivant", "plus-grand", "plus-petit",
                         "taille-normale", "coller-lien"}) {
    commande_du_menu(p, id);
  }
  changer_la_taille(p, 1.1);
  EXPECT_TRUE(app.journal.empty());
  // A zoom that no window can apply is not remembered either.
  EXPECT_EQ(etat.taille, 1.0);
}

TEST(LienDans, FindsTheFirstAcceptableHttpsPiece) {
  struct Cas {
    std::string texte;
    std::optional<std::string> lien;
  };
  const std::string s = site();
  const std::vector<Cas> cas = {
      {"\"" + s + "/connexion?jeton=abc\"", s + "/connexion?jeton=abc"},
      {"'" + s + "/a'", s + "/a"},
      {"<" + s + "/a?b=c&d=e>", s + "/a?b=c&d=e"},
      {"Bonjour,\r\nvoici votre lien :\n\t" + s + "/connexion#x\nà bientôt", s + "/connexion#x"},
      {"lien\u00A0" + s + "/a\u3000fin", s + "/a"},
      {"\u0085\u1680\u2000\u200A\u2028\u2029\u202F\u205F" + s + "/a\u2009x", s + "/a"},
      {"Voir " + s + "/a.", s + "/a."},
      {"Voir " + s + "/a, merci", s + "/a,"},
      {"(voir " + s + "/a)", s + "/a)"},
      {"https://ailleurs.example/x " + s + "/b", s + "/b"},
      {"https:// " + s + "/c", s + "/c"},
      {site_www() + "/a", site_www() + "/a"},
      {hote_auth() + "/auth/v1/verify?token=1", hote_auth() + "/auth/v1/verify?token=1"},
      {"\xff\xfe " + s + "/a \xe3\x80", s + "/a"},
      {"HTTPS://" + s.substr(8) + "/a", std::nullopt},
      {"http://" + s.substr(8) + "/a", std::nullopt},
      {"https://autre." + std::string(constantes::domaine_authentification) + "/x", std::nullopt},
      {"(" + s + "/a)", std::nullopt},
      {"\xff" + s + "/a", std::nullopt},
      {"https://", std::nullopt},
      {"", std::nullopt},
      {"\xe3\x80", std::nullopt},
  };
  for (const Cas& c : cas) {
    const std::optional<url::Url> lien = lien_dans(c.texte);
    ASSERT_EQ(lien.has_value(), c.lien.has_value()) << c.texte;
    if (lien) {
      // Both sides are compared in parsed form, so a difference that parsing normalises does not
      // fail the row.
      EXPECT_EQ(lien->href(), url::Url::parse(*c.lien)->href()) << c.texte;
    }
  }
}

TEST_F(Commandes, PastedSiteLinkGoesThroughTheStartPage) {
  for (const std::string& lien : {site() + "/connexion?jeton=a%20b&x=1#f", site_www() + "/a"}) {
    app_.journal.clear();
    app_.presse_papiers = "Votre lien : <" + lien + ">\n";
    commande_du_menu(p_, "coller-lien");
    // Reading the clipboard, navigating, then the three steps that bring the window forward. The
    // exact count also protects the indexes below.
    ASSERT_EQ(app_.journal.size(), 5u) << lien;
    EXPECT_EQ(app_.journal[0].nom, "lire_presse_papiers");
    // The link carries its own "&", "%20" and "#". Left unescaped in the start page's query,
    // "&x=1" would become a separate field and "vers" would end at "a%20b".
    EXPECT_EQ(demande(app_.journal[1]), url::Url::parse(lien)->href());
    EXPECT_EQ(app_.journal[4].nom, "focaliser");
  }
}

TEST_F(Commandes, PastedAuthenticationLinkLoadsInTheWindowDirectly) {
  const std::string lien = hote_auth() + "/auth/v1/verify?token=1&type=magiclink";
  app_.presse_papiers = lien;
  commande_du_menu(p_, "coller-lien");
  // The address reaches the window unchanged, without the start page and without bringing the
  // window forward.
  EXPECT_EQ(app_.journal, (std::vector<Operation>{{"lire_presse_papiers", ""}, {"naviguer", lien}}));
}

TEST_F(Commandes, WithoutALinkTheDialogExplainsHowToCopyOne) {
  // The journal joins title and message with a line break, so the first line here is the dialog's
  // title.
  const std::string francais =
      "Coller mon lien de connexion\n"
      "Aucun lien Orvane n\u2019est copié.\n\n"
      "Dans l\u2019e-mail « Votre lien de connexion », faites un clic droit sur le bouton, choisissez "
      "« Copier le lien », puis revenez ici et recommencez.";
  const std::string anglais =
      "Paste My Sign-in Link\n"
      "No Orvane link is copied.\n\n"
      "In the \u201CYour sign-in link\u201D email, right-click the button, choose \u201CCopy Link\u201D, "
      "then "
      "come back here and try again.";
  // The language is imposed so that the expected text does not depend on the machine running the
  // test.
  test::LangueImposee langue("fr_FR");
  // A clipboard without text, an empty one, an uppercase scheme and a foreign host all lead to the
  // same dialog, and no navigation is tried.
  for (const std::optional<std::string>& texte : std::vector<std::optional<std::string>>{
           std::nullopt, "", "HTTPS://" + site().substr(8) + "/a", "https://autre.example/x"}) {
    app_.journal.clear();
    app_.presse_papiers = texte;
    commande_du_menu(p_, "coller-lien");
    EXPECT_EQ(app_.journal, (std::vector<Operation>{{"lire_presse_papiers", ""}, {"informer", francais}}));
  }
  // The clipboard still holds the foreign link of the last round, so only the language differs. It
  // is looked up at each command, not once at start.
  langue.imposer("en_US");
  app_.journal.clear();
  commande_du_menu(p_, "coller-lien");
  EXPECT_EQ(app_.journal, (std::vector<Operation>{{"lire_presse_papiers", ""}, {"informer", anglais}}));
}

}  // namespace
}  // namespace orvane::programme
