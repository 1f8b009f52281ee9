/*
 * Checks where an address may go: into the window, out to the system's default handler, or
 * nowhere. The first tests put tables of addresses through the pure decisions. The ChargementPage
 * fixture then attaches the navigation hooks to a window double and plays page loads, clicks and
 * new-window requests, reading the results from the application's journal, where "naviguer" is a
 * page sent to the window and "confier" an address handed outside. State carried between calls
 * matters there: the gesture count, the sign-in in progress and the last finished site page. The
 * last tests cover the hand-off itself, from the failure dialog to the real process launch.
 */
#include "programme/navigation.hpp"
#include "programme/programme.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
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
#include "support/xdg_open_enregistreur.hpp"
#include "systeme/ouvrir.hpp"

namespace orvane::programme {
namespace {

using test::fenetre_principale;

using shell::PhaseChargement;
using test::Operation;

// Test addresses are written against the build's settings: {site} is the site
// origin, {auth} the authentication host, {domaine} its parent domain.
std::string adresse(std::string modele) {
  // Tried in this order, one marker at a time. Since each replacement searches again from the
  // start of the text, a value containing its own marker would never finish.
  const std::pair<std::string, std::string> marques[] = {
      {"{site}", origine().origin().serialize()},
      {"{hote}", origine().hostname()},
      {"{auth}", std::string(constantes::hote_authentification)},
      {"{domaine}", std::string(constantes::domaine_authentification)},
  };
  for (const auto& [marque, valeur] : marques) {
    for (auto p = modele.find(marque); p != std::string::npos; p = modele.find(marque)) {
      modele.replace(p, marque.size(), valeur);
    }
  }
  return modele;
}

// The addresses handed to the default handler, in order.
std::vector<std::string> confiees(const test::ApplicationDouble& app) {
  // Reads the journal without changing it, so it can be called repeatedly during a test and
  // returns the hand-offs since the last clear.
  std::vector<std::string> adresses;
  for (const auto& op : app.journal) {
    if (op.nom == "confier") adresses.push_back(op.argument);
  }
  return adresses;
}

url::Url u(const std::string& modele) {
  auto parsee = url::Url::parse(adresse(modele));
  // Records the failure and falls back to about:blank, so a mistyped address in a table fails its
  // own row and the rest of the table still runs.
  if (!parsee) ADD_FAILURE() << "does not parse: " << modele;
  return parsee ? *parsee : *url::Url::parse("about:blank");
}

TEST(FiltreNavigation, DecideParSchema) {
  // autoriser is the filter's answer and dehors says whether the address is handed outside. No row
  // sets both; with both false the address is simply dropped.
  struct Cas {
    std::string adresse;
    bool autoriser;
    bool dehors;
  };
  // The authorize rows fix when a sign-in goes to the browser: https, a host below {domaine} but
  // not {domaine} itself, the exact path with its case, and a parameter named code_challenge. The
  // name is compared after decoding, so "code%5Fchallenge" matches while "code+challenge", which
  // decodes to a space, does not. An empty value is enough, but code_challenge_method is another
  // name.
  const Cas cas[] = {
      {"http://exemple.com/page", true, false},
      {"https://exemple.com/page", true, false},
      {"{site}/compte", true, false},
      {"https://{auth}/auth/v1/authorize?provider=google&code_challenge=abc&x=1", false, true},
      {"https://{auth}/auth/v1/authorize?code_challenge", false, true},
      {"https://{auth}/auth/v1/authorize?&&code%5Fchallenge=abc", false, true},
      {"https://autre.{domaine}/auth/v1/authorize?code_challenge=abc", false, true},
      {"https://{auth}/auth/v1/authorize?code_challenge_method=S256", true, false},
      {"https://{auth}/auth/v1/authorize?code+challenge=abc", true, false},
      {"https://{auth}/auth/v1/authorize", true, false},
      {"https://{auth}/auth/v1/authorize/?code_challenge=abc", true, false},
      {"https://{auth}/AUTH/v1/authorize?code_challenge=abc", true, false},
      {"https://{domaine}/auth/v1/authorize?code_challenge=abc", true, false},
      {"https://x{domaine}/auth/v1/authorize?code_challenge=abc", true, false},
      {"http://{auth}/auth/v1/authorize?code_challenge=abc", true, false},
      {"blob:{site}/0b7c", true, false},
      {"data:text/html,bonjour", true, false},
      {"about:blank", true, false},
      {"orvane-app://localhost/index.html", true, false},
      {"mailto:equipe@exemple.com?subject=Bonjour", false, true},
      {"file:///etc/passwd", false, false},
      {"tel:+33123456789", false, false},
      {"sms:+33123456789", false, false},
      {"ftp://exemple.com/f", false, false},
      {"orvane://compte", false, false},
      {"javascript:alert(1)", false, false},
  };
  for (const auto& [texte, autoriser, dehors] : cas) {
    test::ApplicationDouble app;
    // A new state for each address: hand-offs are limited between two gestures, so a shared one
    // would block the later rows.
    Etat etat;
    Programme p{app, etat};
    const url::Url a = u(texte);
    EXPECT_EQ(filtrer_navigation(p, a), autoriser) << texte;
    // Compared with the parsed address's href, not with the text of the row, because parsing may
    // normalise it.
    EXPECT_EQ(confiees(app), (dehors ? std::vector<std::string>{a.href()} : std::vector<std::string>{}))
        << texte;
  }
}

// Whether each address stays out of a sign-in, and during one.
TEST(ResteDansLaFenetre, SiteLocalEtConnexion) {
  struct Cas {
    std::string adresse;
    bool hors_connexion;
    bool pendant_connexion;
  };
  // Outside a sign-in, the site, its www host, its blobs and the local pages stay. During one, the
  // exact authentication host and the providers' https hosts are added; a sibling such as
  // autre.{domaine} is not, although the filter above does recognise it. The local page's http
  // form stays and its https form does not. A blob is judged by the origin inside it.
  const Cas cas[] = {
      {"{site}/a?b#c", true, true},
      {"https://www.{hote}/a", true, true},
      {"blob:{site}/0b7c", true, true},
      {"orvane-app://localhost/accueil.html", true, true},
      {"about:blank", true, true},
      {"http://orvane-app.localhost/index.html", true, true},
      {"https://orvane-app.localhost/index.html", false, false},
      {"https://{auth}/auth/v1/authorize?provider=google", false, true},
      {"https://autre.{domaine}/auth/v1/authorize?provider=google", false, false},
      {"https://google.com/", false, true},
      {"https://mail.google.com/", false, true},
      {"https://docs.google.com/forms/d/x/viewform", false, true},
      {"https://accounts.google.fr/signin", false, true},
      {"https://accounts.youtube.com/", false, true},
      {"https://appleid.apple.com/auth", false, true},
      {"https://xgoogle.com/", false, false},
      {"http://accounts.google.com/", false, false},
      {"https://exemple.com/", false, false},
      {"http://{hote}/", false, false},
      {"data:text/html,x", false, false},
      {"blob:https://exemple.com/0b7c", false, false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(reste_dans_la_fenetre(u(c.adresse), false), c.hors_connexion) << c.adresse;
    EXPECT_EQ(reste_dans_la_fenetre(u(c.adresse), true), c.pendant_connexion) << c.adresse;
  }
}

// Google's accounts host under any top-level domain, and under nobody else's.
TEST(ResteDansLaFenetre, HoteDeConnexionSousUnSuffixePublic) {
  // What follows "accounts.google." must be a public suffix as a whole: "co.uk" is one, "evil.fr"
  // is a name registered under one. A trailing dot is refused too.
  const std::pair<std::string, bool> cas[] = {
      {"https://accounts.google.com/", true},
      {"https://accounts.google.fr/signin", true},
      {"https://accounts.google.co.uk/", true},
      {"https://accounts.google.com.au/", true},
      {"https://ACCOUNTS.Google.CO.UK/", true},
      {"https://accounts.google.\u0440\u0444/", true},  // IDNA: xn--p1ai
      {"https://accounts.google.evil.example/", false},
      {"https://accounts.google.co.uk.evil.example/", false},
      {"https://accounts.google.evil.fr/", false},
      {"https://accounts.google.example/", false},    // no implicit rule for unknown names
      {"https://accounts.google.github.io/", false},  // a private registry's suffix
      {"https://accounts.google.fr./", false},
      {"https://accounts.google./", false},
      {"https://accounts.googlefr.com/", false},
  };
  for (const auto& [texte, reste] : cas) EXPECT_EQ(reste_dans_la_fenetre(u(texte), true), reste) << texte;
  // These two call the host check directly, without the URL parser. The parser lowercases hosts,
  // which is why the mixed-case row above passes while "FR" is refused here: the check expects a
  // host that is already normalised.
  EXPECT_FALSE(hote_de_connexion("accounts.google..fr"));
  EXPECT_FALSE(hote_de_connexion("accounts.google.FR"));
}

// A main window with the real navigation hooks on doubles. Tests drive it through fenetre and
// geste, then read etat and the journal.
class ChargementPage : public ::testing::Test {
 protected:
  // The clock given to FreinSorties keeps its own instant and moves one second at each reading, so
  // the tests neither sleep nor depend on the machine's speed.
  ChargementPage() {
    // A second between hand-offs: never a double click.
    etat.frein_sorties =
        FreinSorties([t = systeme::Instant{}]() mutable { return t += std::chrono::seconds(1); });
    shell::DescriptionFenetre description = fenetre_principale();
    // The hooks are attached to the description before it is moved into creer_fenetre; attaching
    // them afterwards would not reach this window.
    attacher_navigation(p, description);
    fenetre = static_cast<test::FenetreDouble*>(app.creer_fenetre(std::move(description)).valeur());
    // Drops what creating the window logged, so tests can compare the whole journal.
    app.journal.clear();
  }

  // Reports a load phase to the hooks as the engine would. It returns nothing, so the reaction is
  // read from the journal or from etat.
  void charger(const std::string& modele, PhaseChargement phase) { fenetre->charger(u(modele), phase); }
  // The member clicks or presses a key in the window.
  void geste() { ++etat.gestes; }
  // The addresses the window was sent back to.
  std::vector<std::string> retours() const {
    std::vector<std::string> adresses;
    for (const auto& op : app.journal) {
      if (op.nom == "naviguer") adresses.push_back(op.argument);
    }
    return adresses;
  }

  // The qualified name is required: inside the class this method hides the free function that does
  // the work.
  std::vector<std::string> confiees() const { return programme::confiees(app); }

  // Members are initialised in declaration order, so app and etat must stay above p, which is
  // built from them.
  test::ApplicationDouble app;
  Etat etat;
  Programme p{app, etat};
  test::FenetreDouble* fenetre = nullptr;
  const std::string depart = adresse_de_depart().href();
};

// A page that leaves never reaches the window: it goes outside, each time the
// member follows it, and the page on screen and the history stay.
TEST_F(ChargementPage, PageQuiSortConfieeSansEtreAffichee) {
  for (int clic = 0; clic < 3; ++clic) {
    // A new gesture before each attempt; without it the second and third hand-offs would be held
    // back, as the next test shows.
    geste();
    EXPECT_FALSE(fenetre->afficher(u("https://exemple.com/a")));
  }
  EXPECT_EQ(confiees(), std::vector<std::string>(3, "https://exemple.com/a"));
  EXPECT_TRUE(fenetre->afficher(u("{site}/compte")));
  EXPECT_TRUE(fenetre->afficher(u("orvane-app://localhost/index.html")));
  EXPECT_FALSE(fenetre->afficher(u("data:text/html,bonjour")));
  EXPECT_EQ(confiees().size(), 3u) << "a data address is dropped, not handed off";
  EXPECT_TRUE(retours().empty());
}

// Without the member's input a page hands off once, however it loops.
TEST_F(ChargementPage, SansGesteUnePageNeSortQuUneFois) {
  // The starting value does not matter, only whether it changes. Five pages are tried under the
  // same count and the first one alone goes out.
  etat.gestes = 4;
  for (int i = 0; i < 5; ++i) fenetre->afficher(u("https://exemple.com/" + std::to_string(i)));
  // The mail address goes through the other filter and is held back as well, so both paths share
  // one allowance.
  fenetre->filtrer(u("mailto:a@exemple.com"));
  EXPECT_EQ(confiees(), std::vector<std::string>{"https://exemple.com/0"});
  // A new count opens one more hand-off, and the same mail address now goes out.
  etat.gestes = 5;
  fenetre->filtrer(u("mailto:a@exemple.com"));
  EXPECT_EQ(confiees().back(), "mailto:a@exemple.com");
}

// The identity providers' pages stay from the window's request to the
// authentication host until a site page commits; reached from a site page
// they are like any other site.
TEST_F(ChargementPage, HotesDeConnexionSeulementPendantUneConnexion) {
  const std::string formulaire = "https://docs.google.com/forms/d/x/viewform";
  // No sign-in has started, so this Google page is treated as any outside page and uses up the
  // current gesture's hand-off.
  EXPECT_FALSE(fenetre->afficher(u(formulaire)));
  EXPECT_EQ(confiees(), std::vector<std::string>{formulaire});

  // An authorize request without code_challenge stays in the window, and letting it through is
  // what opens the sign-in. The same form address refused above is then shown, and the hand-off
  // count stays at 1.
  EXPECT_TRUE(fenetre->filtrer(u("https://{auth}/auth/v1/authorize?provider=google")));
  EXPECT_TRUE(fenetre->afficher(u("https://accounts.google.com/o/oauth2/auth")));
  charger("https://accounts.google.com/o/oauth2/auth", PhaseChargement::commence);
  EXPECT_TRUE(fenetre->afficher(u(formulaire)));
  EXPECT_EQ(confiees().size(), 1u);

  // The start of a site page's load ends the sign-in, without waiting for the page to finish.
  charger("{site}/compte", PhaseChargement::commence);
  // The first hand-off was made under the previous count, so the second one expected below needs a
  // new gesture.
  geste();
  EXPECT_FALSE(fenetre->afficher(u(formulaire)));
  EXPECT_EQ(confiees().size(), 2u);

  // A sign-in request that goes to the browser starts nothing in the window.
  EXPECT_FALSE(fenetre->filtrer(u("https://{auth}/auth/v1/authorize?code_challenge=abc")));
  // With code_challenge the request was refused by the window, so no sign-in is open and the
  // provider's page is refused as well.
  EXPECT_FALSE(fenetre->afficher(u("https://accounts.google.com/o/oauth2/auth")));
  EXPECT_TRUE(retours().empty());
}

// A leaving page the engine shows without asking first (an outside address's
// error page, a page from the history): outside once, and the window back.
TEST_F(ChargementPage, PageQuiSortAfficheeQuandMemeRamenee) {
  etat.gestes = 1;
  // Before any site page has finished, the window goes back to the start page.
  charger("https://exemple.com/a", PhaseChargement::commence);
  // The same page is reported a second time. The window is sent back at each phase, hence two
  // returns, but the address goes out once because no gesture came between them.
  charger("https://exemple.com/a", PhaseChargement::termine);
  EXPECT_EQ(confiees(), std::vector<std::string>{"https://exemple.com/a"});
  EXPECT_EQ(retours(), (std::vector<std::string>{depart, depart}));

  charger("{site}/compte", PhaseChargement::commence);
  // Once finished, this site page becomes the place to return to, and it replaces the start page
  // in the last check.
  charger("{site}/compte", PhaseChargement::termine);
  etat.gestes = 2;
  charger("https://accounts.google.com/signin", PhaseChargement::commence);
  EXPECT_EQ(confiees().back(), "https://accounts.google.com/signin");
  EXPECT_EQ(retours().back(), adresse("{site}/compte"));
}

TEST_F(ChargementPage, DataDansLeCadrePrincipal) {
  // A data page is sent away like a leaving page but is never handed outside, so the journal holds
  // the return alone.
  charger("data:text/html,bonjour", PhaseChargement::commence);
  EXPECT_TRUE(confiees().empty());
  EXPECT_EQ(retours(), std::vector<std::string>{depart});
}

TEST_F(ChargementPage, SeuleLaPageDuSiteTermineeEstRetenue) {
  // Opens a sign-in so that the provider pages below stay in the window; otherwise they would be
  // sent back and the empty journal at the end would not hold.
  fenetre->filtrer(u("https://{auth}/auth/v1/authorize?provider=google"));
  // A redirect: the page is remembered under the final address reported.
  charger("orvane-app://localhost/index.html", PhaseChargement::termine);
  // Neither the local page nor the two sign-in pages may be remembered, although all three finish
  // loading.
  charger("https://accounts.google.com/signin", PhaseChargement::termine);
  charger("https://{auth}/auth/v1/authorize?provider=google", PhaseChargement::termine);
  // Three site addresses, of which one finishes: /depart and /ailleurs only start, so /arrivee is
  // the page kept.
  charger("{site}/depart", PhaseChargement::commence);
  charger("{site}/arrivee?x=1", PhaseChargement::termine);
  charger("{site}/ailleurs", PhaseChargement::commence);
  ASSERT_TRUE(etat.derniere_page_du_site.has_value());
  EXPECT_EQ(etat.derniere_page_du_site->href(), adresse("{site}/arrivee?x=1"));

  // A blob of the site counts as a site page and replaces the previous one.
  charger("blob:{site}/0b7c", PhaseChargement::termine);
  EXPECT_EQ(etat.derniere_page_du_site->href(), adresse("blob:{site}/0b7c"));
  EXPECT_TRUE(app.journal.empty());
  EXPECT_TRUE(confiees().empty());
}

TEST_F(ChargementPage, ErreurDeNavigationIgnoree) {
  etat.gestes = 1;
  // With echec set, going back fails. The failure must not stop the handling: both phases still
  // try to return, and the address is still handed out once.
  fenetre->echec = "refus";
  charger("https://exemple.com/", PhaseChargement::commence);
  charger("https://exemple.com/", PhaseChargement::termine);
  EXPECT_EQ(retours().size(), 2u);
  EXPECT_EQ(confiees().size(), 1u);
}

// The answer is to refuse in each case, because the address is redirected instead: site pages load
// in the existing window, web and mail addresses go outside, and the rest disappears.
TEST_F(ChargementPage, NouvelleFenetreToujoursRefusee) {
  struct Cas {
    std::string adresse;
    bool dans_la_fenetre;
    bool dehors;
  };
  const Cas cas[] = {
      {"{site}/article?id=3", true, false},  {"https://www.{hote}/", true, false},
      {"https://exemple.com/", false, true}, {"http://exemple.com/", false, true},
      {"mailto:a@exemple.com", false, true}, {"tel:+33123456789", false, false},
      {"file:///etc/passwd", false, false},  {"orvane://x", false, false},
  };
  for (const auto& [texte, dans_la_fenetre, dehors] : cas) {
    // Each row starts with an empty journal and a new gesture, so the result does not depend on
    // the order of the rows.
    app.journal.clear();
    geste();
    const url::Url a = u(texte);
    EXPECT_EQ(fenetre->nouvelle_fenetre(a), shell::ReponseNouvelleFenetre::refuser) << texte;
    std::vector<Operation> attendu;
    if (dans_la_fenetre) attendu.push_back({"naviguer", a.href()});
    if (dehors) attendu.push_back({"confier", a.href()});
    // The whole journal is compared, so an address that both navigated and went outside would
    // fail, as would any extra operation.
    EXPECT_EQ(app.journal, attendu) << texte;
  }
}

TEST(NouvelleFenetre, SansFenetrePrincipaleLAdresseDuSiteEstAbandonnee) {
  test::ApplicationDouble app;
  Etat etat;
  Programme p{app, etat};
  // With no window to load it in, the site address is neither kept nor passed to the browser, and
  // the answer is still to refuse.
  EXPECT_EQ(nouvelle_fenetre(p, u("{site}/a")), shell::ReponseNouvelleFenetre::refuser);
  EXPECT_TRUE(app.journal.empty());
}

TEST(OuvrirDehors, SeulsHttpHttpsEtMailtoSontConfies) {
  test::ApplicationDouble app;
  Etat etat;
  Programme p{app, etat};
  // Full of characters a shell would interpret. It must reach the handler exactly as the parsed
  // address writes it.
  const url::Url a = u("https://exemple.com/?q=$(touch x);`touch x`&r='\"|x>y");
  for (const url::Url& adresse :
       {a, u("javascript:alert(1)"), u("file:///etc/passwd"), u("mailto:a@exemple.com")}) {
    ++etat.gestes;  // each one a click of the member
    ouvrir_dehors(p, adresse);
  }
  EXPECT_EQ(confiees(app), (std::vector<std::string>{a.href(), "mailto:a@exemple.com"}));
}

// No handler took the address: a message in the interface language offers to
// copy it (a mail address without its scheme and query), and copies it on yes.
TEST(OuvrirDehors, EchecSignaleEtAdresseCopiee) {
  struct Cas {
    const char* langue;
    std::string adresse;
    std::string titre;
    std::string copie;
    std::string fin;  // the message's last line
  };
  // Web addresses are copied whole. Mail addresses lose the scheme and the query and are
  // percent-decoded, so "%C3%A9quipe" is shown and copied as "équipe"; a list of recipients is
  // kept with its comma.
  const Cas cas[] = {
      {"fr_FR", "https://exemple.com/a?b=1#c", "Impossible d’ouvrir le navigateur", "https://exemple.com/a?b=1#c",
       "Copiez-la pour l’ouvrir dans votre navigateur."},
      {"en_GB", "https://exemple.com/a", "Couldn’t open your browser", "https://exemple.com/a",
       "Copy it to open it in your browser."},
      {"fr_FR", "mailto:%C3%A9quipe@exemple.com?subject=Bonjour", "Impossible d’ouvrir la messagerie",
       "équipe@exemple.com", "Copiez l’adresse pour écrire depuis votre messagerie."},
      {"en_US", "mailto:a@exemple.com,b@exemple.com", "Couldn’t open your mail app",
       "a@exemple.com,b@exemple.com", "Copy the address to write from your mail app."},
  };
  // Each case runs twice, declining and then accepting, with a new application each time so that
  // the clipboard starts empty.
  for (const auto& [langue, texte, titre, copie, fin] : cas) {
    test::LangueImposee impose(langue);
    for (bool copier : {false, true}) {
      test::ApplicationDouble app;
      Etat etat;
      Programme p{app, etat};
      // The dialog service is bound to the application before the refused hand-off, since that
      // refusal is what raises the question.
      ASSERT_TRUE(service_dialogues(etat).initialiser(app));
      app.sortie_refusee = true;
      app.reponse = copier;
      ouvrir_dehors(p, u(texte));
      // Delivers the answer prepared in app.reponse; the copy is checked only after this.
      app.repondre();
      ASSERT_EQ(app.questions.size(), 1u) << texte;
      EXPECT_EQ(app.questions[0].titre, titre);
      // The address stands in a paragraph of its own, with a blank line on each side, followed by
      // the last line.
      EXPECT_NE(app.questions[0].message.find("\n\n" + copie + "\n\n" + fin), std::string::npos)
          << app.questions[0].message;
      EXPECT_TRUE(app.questions[0].message.ends_with(fin)) << app.questions[0].message;
      EXPECT_EQ(app.presse_papiers, copier ? std::optional<std::string>(copie) : std::nullopt) << texte;
    }
  }
  // A dialog that cannot be shown copies nothing.
  test::ApplicationDouble app;
  Etat etat;
  Programme p{app, etat};
  ASSERT_TRUE(service_dialogues(etat).initialiser(app));
  app.sortie_refusee = true;
  // No answer at all, unlike false, which is a refusal by the user.
  app.reponse = std::nullopt;
  ouvrir_dehors(p, u("https://exemple.com/"));
  app.repondre();
  EXPECT_FALSE(app.presse_papiers.has_value());
}

// The hand-off returns while the handler still runs, and reports later
// whether the handler took the address.
TEST(OuvrirAdresse, RendLaMainPuisDitSiLeGestionnaireAPris) {
  struct Cas {
    std::string script;  // the stand-in, after it was let go
    bool pris;
  };
  // Only exit status 0 counts as taken. The other rows are two different failure statuses and a
  // script that kills itself, which ends with no exit status at all.
  const Cas cas[] = {{"exit 0", true}, {"exit 4", false}, {"exit 3", false}, {"kill -9 $$", false}};
  for (const auto& [script, pris] : cas) {
    test::XdgOpenEnregistreur ouvreur;
    const auto feu = ouvreur.dossier() / "feu";
    ouvreur.remplacer("while [ ! -e '" + feu.string() + "' ]; do sleep 0.02; done\n" + script + "\n");
    std::promise<bool> fin;
    auto resultat = fin.get_future();
    systeme::ouvrir_adresse("https://exemple.com/", [&fin](bool p) { fin.set_value(p); });
    // A zero wait: the call has returned and the result is not there yet. It cannot be, because
    // feu has not been created.
    EXPECT_EQ(resultat.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << script;
    // Creating the file releases the script, and get() below then blocks until the callback has
    // run.
    std::ofstream{feu};
    EXPECT_EQ(resultat.get(), pris) << script;
  }
  // No handler at all, or an option-like argument: refused at once, nothing run.
  test::XdgOpenEnregistreur ouvreur;
  for (const char* adresse : {"--help", ""}) {
    // pris starts at true so that a false can only come from the callback. The values are read
    // right after the call, which requires the callback to run before ouvrir_adresse returns.
    bool appele = false, pris = true;
    systeme::ouvrir_adresse(adresse, [&](bool p) { appele = true, pris = p; });
    EXPECT_TRUE(appele && !pris) << adresse;
  }
  EXPECT_TRUE(ouvreur.appels().empty());
  // Copied into a string, because the pointer from getenv may no longer be valid once setenv
  // changes the variable.
  const std::string path = getenv("PATH");
  setenv("PATH", "/nonexistent", 1);
  bool pris = true;
  systeme::ouvrir_adresse("https://exemple.com/", [&](bool p) { pris = p; });
  // Put back before the check, since PATH belongs to the whole process and later tests look up
  // their programs through it.
  setenv("PATH", path.c_str(), 1);
  EXPECT_FALSE(pris);
}

TEST(OuvrirAdresse, UnSeulArgumentQuiNeLanceRien) {
  test::XdgOpenEnregistreur ouvreur;
  // A witness file: if any shell expanded the address, either touch command inside it would create
  // this file.
  const auto temoin = ouvreur.dossier() / "temoin";
  const std::string a = "https://exemple.com/?q=$(touch " + temoin.string() + ");`touch " + temoin.string() +
                        "`&r='\"|x>y";
  // The hand-off returns at once: its end says when the handler has run.
  std::promise<bool> fin;
  auto pris = fin.get_future();
  systeme::ouvrir_adresse(a, [&fin](bool p) { fin.set_value(p); });
  // Waiting for the end comes first; the record and the absence of the witness mean something only
  // once the handler has run.
  EXPECT_TRUE(pris.get());
  // One recorded address, identical to the input, shows that it was neither split at its spaces
  // nor altered by its quotes.
  EXPECT_EQ(ouvreur.adresses(), std::vector<std::string>{a});
  EXPECT_FALSE(std::filesystem::exists(temoin));
}

}  // namespace
}  // namespace orvane::programme
