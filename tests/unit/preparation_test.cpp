/*
 * Checks the start-up sequence by reading the journal in which the application double records each
 * call. The preparation gives the engine its decisions, creates the window, installs the menu,
 * registers the handlers and then starts the update check. A failure at the window or the menu
 * ends the sequence and is returned to the caller. The other tests look at the window's
 * description and at what the registered handlers do.
 */
#include "programme/preparation.hpp"
#include "programme/programme.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "programme/etat.hpp"
#include "programme/scripts.hpp"
#include "programme/site.hpp"
#include "support/shell_double.hpp"

namespace orvane::programme {
namespace {

// Keeps only the names, in call order, so that tests of the sequence do not depend on the
// arguments.
std::vector<std::string> noms(const std::vector<test::Operation>& journal) {
  std::vector<std::string> resultat;
  for (const auto& operation : journal) resultat.push_back(operation.nom);
  return resultat;
}

class Preparation : public ::testing::Test {
 protected:
  test::ApplicationDouble app_;
  Etat etat_;
  // Declared last because it is built from the two members above.
  Programme p_{app_, etat_};
};

TEST_F(Preparation, CreatesWindowInstallsMenuRegistersHandlersThenStartsTheUpdateCheck) {
  ASSERT_TRUE(preparer(p_).ok());
  // The whole list is compared, so an added, missing or moved step fails. Decisions come before
  // the window so that the first page already finds them, and the task comes last so that a failed
  // start launches none.
  EXPECT_EQ(noms(app_.journal),
            (std::vector<std::string>{"regler_notifications", "creer_fenetre", "installer_menu",
                                      "ajouter_gestionnaire_menu", "enregistrer_liens", "lancer_tache"}));
  EXPECT_EQ(app_.taches.size(), 1u);
  ASSERT_TRUE(app_.menu.has_value());
  EXPECT_EQ(app_.menu->sous_menus.size(), 5u);
}

TEST_F(Preparation, MainWindowDescription) {
  ASSERT_TRUE(preparer(p_).ok());
  ASSERT_NE(app_.fenetre(), nullptr);
  const shell::DescriptionFenetre& d = app_.fenetre()->description();
  const shell::Couleur fond{10, 13, 20, 255};
  EXPECT_EQ(d.label, "main");
  EXPECT_EQ(d.titre, "Orvane");
  EXPECT_EQ(d.adresse, adresse_de_depart().href());
  EXPECT_EQ(d.taille_interieure, (shell::Taille{1280, 860}));
  EXPECT_EQ(d.taille_minimale, (shell::Taille{380, 560}));
  EXPECT_TRUE(d.maximisee);
  EXPECT_EQ(d.fond_fenetre, fond);
  EXPECT_EQ(d.fond_vue, fond);
  // orvaneMac first, then the badge's two halves: the page's and its own world's.
  ASSERT_EQ(d.scripts_initiaux.size(), 3u);
  EXPECT_EQ(d.scripts_initiaux[0].source, script_initial());
  EXPECT_EQ(d.scripts_initiaux[1].source, script_badge_page());
  for (const auto& script : d.scripts_initiaux) EXPECT_TRUE(script.cadre_principal_seulement);
  // An empty world name means the page's own world. Both of these scripts need it, since the page
  // must see what they define.
  EXPECT_TRUE(d.scripts_initiaux[0].monde.empty() && d.scripts_initiaux[1].monde.empty());
  ASSERT_EQ(d.canaux.size(), 1u);
  EXPECT_FALSE(d.canaux[0].monde.empty());
  // The third script and the channel must share one world, or the script could not reach the
  // channel it posts to. The channel's name is also built into the script's source.
  EXPECT_EQ(d.scripts_initiaux[2].monde, d.canaux[0].monde);
  EXPECT_EQ(d.scripts_initiaux[2].source, script_badge_monde(d.canaux[0].nom));
  EXPECT_TRUE(d.filtre_navigation && d.nouvelle_fenetre && d.chargement_page);
  EXPECT_TRUE(d.telechargement.demande && d.telechargement.termine);
  EXPECT_TRUE(d.permissions.demande && d.permissions.etat && d.permissions.notification);
}

TEST_F(Preparation, TheRegisteredHandlersReachTheWindow) {
  ASSERT_TRUE(preparer(p_).ok());
  // Removes the preparation's entries, so the indexes below count only what the two handlers
  // cause.
  app_.journal.clear();
  app_.activer_menu("recharger");
  app_.ouvrir_liens({*url::Url::parse("orvane://compte")});
  ASSERT_EQ(app_.journal.size(), 5u);
  EXPECT_EQ(app_.journal[0].nom, "recharger");
  EXPECT_EQ(app_.journal[1].nom, "naviguer");
}

TEST_F(Preparation, AWindowThatCannotBeCreatedIsReturned) {
  app_.echec_creation = "pas d'affichage";
  auto resultat = preparer(p_);
  ASSERT_FALSE(resultat.ok());
  EXPECT_EQ(resultat.erreur().cause, "pas d'affichage");
  // The decisions were set before the failure, but no later step may run without a window.
  EXPECT_EQ(noms(app_.journal), (std::vector<std::string>{"regler_notifications", "creer_fenetre"}));
  EXPECT_TRUE(app_.taches.empty());
}

// The menu bar alone refuses to be installed.
class MenuRefuse : public test::ApplicationDouble {
 public:
  // Calls the base first so that the attempt is still in the journal, then reports the failure in
  // its place.
  shell::Resultat<> installer_menu(const shell::BarreDeMenus& barre) override {
    (void)ApplicationDouble::installer_menu(barre);
    return shell::Erreur{"barre refusée"};
  }
};

TEST(PreparationMenu, AMenuBarThatCannotBeInstalledIsReturned) {
  MenuRefuse app;
  Etat etat;
  Programme p{app, etat};
  auto resultat = preparer(p);
  ASSERT_FALSE(resultat.ok());
  EXPECT_EQ(resultat.erreur().cause, "barre refusée");
  // The window already exists when the menu fails, but no handler is registered and no task is
  // launched.
  EXPECT_EQ(noms(app.journal), (std::vector<std::string>{"regler_notifications", "creer_fenetre", "installer_menu"}));
  EXPECT_TRUE(app.taches.empty());
}

}  // namespace
}  // namespace orvane::programme
