/*
 * Notification permission is followed here from the page's request to the stored decision. A
 * request reaches the window's permission callbacks, which answer at once or put a question to the
 * member. The answer is written to permissions.json, passed to the engine and reported back to the
 * page. The application double holds questions until the test answers them, so the state in
 * between can be checked. A second double on the same data folder plays the next launch.
 */
#include "programme/notifications.hpp"
#include "programme/programme.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "programme/dialogues.hpp"
#include "programme/etat.hpp"
#include "programme/preparation.hpp"
#include "support/fichiers.hpp"
#include "support/langue_imposee.hpp"
#include "support/shell_double.hpp"

namespace orvane::programme {
namespace {

// Dereferences the parse result without a check, so the text must be a valid address.
url::Url adresse(const char* texte) {
  return *url::Url::parse(texte);
}

// The comparison is on scheme, host and port together. Path, query and fragment play no part, and
// port 443 is the default for https, so writing it out leaves the origin unchanged. A subdomain,
// or a host that merely begins with the site's name, is a different origin.
TEST(NotificationsOrigine, SeuleLOrigineDuSitePeutDemander) {
  const struct {
    const char* adresse;
    bool permise;
  } cas[] = {
      {"https://orvane.fr/", true},
      {"https://orvane.fr/compte/alertes?x=1#y", true},
      {"https://orvane.fr:443/", true},
      {"https://www.orvane.fr/", false},
      {"http://orvane.fr/", false},
      {"https://orvane.fr:8443/", false},
      {"https://autre.fr/", false},
      {"https://orvane.fr.autre.fr/", false},
      {"orvane-app://localhost/index.html", false},
      {"data:text/html,x", false},
  };
  for (const auto& c : cas) EXPECT_EQ(peut_demander_notifications(adresse(c.adresse)), c.permise) << c.adresse;
}

// Starts each test from a prepared program with an empty data folder, and with the entries made by
// the preparation removed from the journal.
class Notifications : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service_dialogues(etat_).initialiser(app_));
    // Must be set before preparer, which reads the stored decisions from this folder.
    app_.dossier_des_donnees_test = dossier_.chemin() / "donnees";
    ASSERT_TRUE(preparer(p_).ok());
    // Clearing here lets tests look at the journal's last entry without finding one from the
    // preparation.
    app_.journal.clear();
    app_.taches.clear();
  }

  // Asks as a page at `page` would; the answer, once given.
  std::shared_ptr<std::optional<bool>> demander(const char* page,
                                                shell::GenrePermission genre = shell::GenrePermission::notifications) {
    auto reponse = std::make_shared<std::optional<bool>>();
    // The callback owns a share of the result, so it can still write there if the answer comes
    // after this function has returned. An empty optional means no answer yet, which is different
    // from a refusal.
    app_.fenetre()->demander_permission({genre, adresse(page)}, [reponse](bool oui) { *reponse = oui; });
    return reponse;
  }
  void repondre_aux_questions() { app_.repondre(); }
  std::filesystem::path fichier() const { return dossier_.chemin() / "donnees" / "permissions.json"; }
  shell::EtatPermission etat(const char* page) {
    return app_.fenetre()->description().permissions.etat({shell::GenrePermission::notifications, adresse(page)});
  }
  // Returns what the window's notification callback reports for this page, so a refused origin
  // gives false.
  bool montree(const char* page) {
    return app_.fenetre()->description().permissions.notification(*app_.fenetre(), {"Titre", "Corps", adresse(page)});
  }

  // Members are built in this order and destroyed in reverse: p_ is made from app_ and etat_, so
  // it has to come after them.
  test::DossierTemporaire dossier_;
  test::ApplicationDouble app_;
  Etat etat_;
  Programme p_{app_, etat_};
};

TEST_F(Notifications, LeMembreEstInterrogeUneFoisEtSaReponseEstGardee) {
  test::LangueImposee langue("fr_FR");
  EXPECT_EQ(etat("https://orvane.fr/"), shell::EtatPermission::a_demander);
  app_.reponse = true;
  auto premiere = demander("https://orvane.fr/alertes");
  // A second request while the question is on screen waits for the same answer.
  auto seconde = demander("https://orvane.fr/");
  // Two requests, one question: the second joins the pending one although its page has another
  // path, since the origin is the same.
  ASSERT_EQ(app_.questions.size(), 1u);
  EXPECT_EQ(app_.questions[0].bouton_oui, "Autoriser");
  EXPECT_EQ(app_.questions[0].bouton_non, "Ne pas autoriser");
  EXPECT_NE(app_.questions[0].message.find("orvane.fr"), std::string::npos);
  // No answer may reach the page before the member has chosen.
  EXPECT_FALSE(premiere->has_value());

  repondre_aux_questions();
  EXPECT_EQ(*premiere, true);
  EXPECT_EQ(*seconde, true);
  EXPECT_EQ(lire_decisions(fichier()), (Decisions{{"https://orvane.fr", Decision::autorisee}}));
  // The argument puts "+" before an allowed origin and "-" before a refused one.
  EXPECT_EQ(app_.journal.back(), (test::Operation{"regler_notifications", "+https://orvane.fr "}));
  EXPECT_EQ(etat("https://orvane.fr/"), shell::EtatPermission::accordee);
  EXPECT_TRUE(montree("https://orvane.fr/alertes"));

  // Asked again, the page has its answer without a question.
  EXPECT_EQ(*demander("https://orvane.fr/"), true);
  // The double keeps answered questions in its list, so a count still at 1 proves that no new one
  // was asked.
  EXPECT_EQ(app_.questions.size(), 1u);
}

TEST_F(Notifications, NePasAutoriserRefuseEtLeRefusTientAuLancementSuivant) {
  app_.reponse = false;
  auto reponse = demander("https://orvane.fr/");
  repondre_aux_questions();
  EXPECT_EQ(*reponse, false);
  EXPECT_FALSE(montree("https://orvane.fr/"));

  // The next launch reads the file and tells the engine before the first page.
  test::ApplicationDouble relance;
  // A fresh state shares nothing with the first launch except the data folder, so the refusal can
  // only come from the file.
  Etat etat_relance;
  ASSERT_TRUE(service_dialogues(etat_relance).initialiser(relance));
  relance.dossier_des_donnees_test = app_.dossier_des_donnees_test;
  ASSERT_TRUE(preparer({relance, etat_relance}).ok());
  // The entry must be the very first, ahead of the window's creation, or a page could load before
  // the engine knows the decision.
  EXPECT_EQ(relance.journal.front(), (test::Operation{"regler_notifications", "-https://orvane.fr "}));
  auto encore = std::make_shared<std::optional<bool>>();
  relance.fenetre()->demander_permission({shell::GenrePermission::notifications, adresse("https://orvane.fr/")},
                                         [encore](bool oui) { *encore = oui; });
  // The answer is there without a call to repondre, so it was given during the request itself.
  EXPECT_EQ(*encore, false);
  EXPECT_TRUE(relance.questions.empty());
}

TEST_F(Notifications, UneQuestionQuiNePeutSAfficherRefuseSansRienGarder) {
  // An empty reply stands for a question that could not be shown. The page gets a refusal, but it
  // is not the member's decision, so nothing is written and the state stays open to a new
  // question.
  app_.reponse = std::nullopt;
  auto reponse = demander("https://orvane.fr/");
  repondre_aux_questions();
  EXPECT_EQ(*reponse, false);
  EXPECT_FALSE(std::filesystem::exists(fichier()));
  // The next request asks again.
  demander("https://orvane.fr/");
  EXPECT_EQ(app_.questions.size(), 2u);
}

TEST_F(Notifications, LesAutresOriginesEtLesAutresPermissionsSontRefuseesSansQuestion) {
  EXPECT_EQ(*demander("https://autre.fr/"), false);
  EXPECT_EQ(*demander("https://www.orvane.fr/"), false);
  EXPECT_EQ(*demander("https://orvane.fr/", shell::GenrePermission::autre), false);
  EXPECT_TRUE(app_.questions.empty());
  // Another origin reads as refused rather than still to be asked, since no question would ever be
  // put for it.
  EXPECT_EQ(etat("https://autre.fr/"), shell::EtatPermission::refusee);

  // Even once the site is allowed.
  decider_notifications(p_, Decision::autorisee);
  EXPECT_EQ(*demander("https://orvane.fr/", shell::GenrePermission::autre), false);
  EXPECT_FALSE(montree("https://autre.fr/"));
  EXPECT_EQ(etat("https://autre.fr/"), shell::EtatPermission::refusee);
}

TEST_F(Notifications, UnFichierCorrompuVautPasEncoreDemandeEtEstReecritEntier) {
  // The JSON stops after its first entry. That entry looks complete, yet it must not be kept.
  test::ecrire_fichier(fichier(), R"({"notifications": {"https://orvane.fr": "granted",)");
  test::ApplicationDouble relance;
  Etat etat_relance;
  relance.dossier_des_donnees_test = app_.dossier_des_donnees_test;
  ASSERT_TRUE(preparer({relance, etat_relance}).ok());
  // An empty argument means the engine was given no decision at all, neither allowed nor refused.
  EXPECT_EQ(relance.journal.front(), (test::Operation{"regler_notifications", ""}));
  ASSERT_TRUE(service_dialogues(etat_relance).initialiser(relance));
  relance.reponse = true;
  relance.fenetre()->demander_permission({shell::GenrePermission::notifications, adresse("https://orvane.fr/")},
                                         [](bool) {});
  EXPECT_EQ(relance.questions.size(), 1u);
  relance.repondre();
  // Comparing the whole text shows that nothing of the broken content remains after the member's
  // answer.
  EXPECT_EQ(test::lire_fichier(fichier()),
            serialiser_decisions({{"https://orvane.fr", Decision::autorisee}}));
}

TEST_F(Notifications, AProposMontreLaPermissionEtLaRetire) {
  test::LangueImposee langue("en_US");
  // Holds the function and not its result: each call to lire() builds the line from the current
  // decision, which is why it is called again after every action.
  const auto& lire = app_.menu->a_propos.permission;
  ASSERT_TRUE(lire);
  EXPECT_EQ(lire()->texte, "Site notifications: never asked");
  // With no decision yet there is nothing to revoke, so the button has no text.
  EXPECT_TRUE(lire()->bouton.empty());

  decider_notifications(p_, Decision::autorisee);
  auto ligne = lire();
  EXPECT_EQ(ligne->texte, "Site notifications: allowed");
  EXPECT_EQ(ligne->bouton, "Revoke");
  // Revoking stores a refusal instead of erasing the entry, so the site is not asked about again.
  ligne->action();
  EXPECT_EQ(lire()->texte, "Site notifications: not allowed");
  EXPECT_EQ(lire_decisions(fichier()), (Decisions{{"https://orvane.fr", Decision::refusee}}));
  EXPECT_EQ(app_.journal.back(), (test::Operation{"regler_notifications", "-https://orvane.fr "}));
  EXPECT_FALSE(montree("https://orvane.fr/"));

  // The action works both ways: on a refused site it allows notifications again.
  lire()->action();
  EXPECT_EQ(lire()->texte, "Site notifications: allowed");
}

}  // namespace
}  // namespace orvane::programme
