#include "programme/evenements.hpp"
#include "programme/programme.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "programme/etat.hpp"
#include "programme/navigation.hpp"
#include "support/shell_double.hpp"

namespace orvane::programme {
namespace {

using shell::EvenementFenetre;
using std::chrono::milliseconds;

class Evenements : public ::testing::Test {
 protected:
  Evenements() {
    (void)app.creer_fenetre(test::fenetre_principale());
    app.journal.clear();
  }
  // Sends the event at the given time (milliseconds on the uptime clock).
  void evenement(EvenementFenetre e, int ms = 0) {
    maintenant = milliseconds(ms);
    gestionnaire(app, *app.fenetre(), e);
  }
  std::size_t nombre(const std::string& operation) const {
    std::size_t n = 0;
    for (const auto& op : app.journal) n += op.nom == operation;
    return n;
  }

  test::ApplicationDouble app;
  Etat etat;
  Programme p{app, etat};
  systeme::Instant maintenant{};
  shell::GestionnaireEvenementFenetre gestionnaire = gestionnaire_evenements(etat, [this] { return maintenant; });
};

// A lost web process reloads the page, but not again within ten seconds of
// the last reload, however often it is lost meanwhile.
TEST_F(Evenements, ProcessusPerduRechargeSansBoucler) {
  const struct {
    int ms;
    bool recharge;
  } pertes[] = {{1000, true},  {1001, false},  {6000, false}, {10999, false},
                {11000, true}, {20999, false}, {60000, true}, {60000, false}};
  for (const auto& perte : pertes) {
    const std::size_t avant = nombre("recharger");
    evenement(EvenementFenetre::processus_perdu, perte.ms);
    EXPECT_EQ(nombre("recharger") - avant, perte.recharge ? 1u : 0u) << perte.ms << " ms";
  }
  EXPECT_EQ(app.journal.size(), nombre("recharger"));
}

// The first loss reloads whatever the clock says (the uptime clock starts
// near zero), and a reload that fails still counts.
TEST_F(Evenements, PremierePerteEtRechargementRefuse) {
  app.fenetre()->echec = "refus";
  evenement(EvenementFenetre::processus_perdu, 0);
  evenement(EvenementFenetre::processus_perdu, 9999);
  EXPECT_EQ(nombre("recharger"), 1u);
}

// Each input of the member counts once, and only inputs count: the hand-off
// brake lets a second hand-off go after one.
TEST_F(Evenements, LesEntreesDuMembreOuvrentLeFrein) {
  for (auto e :
       {EvenementFenetre::entree, EvenementFenetre::focus_perdu, EvenementFenetre::focus_gagne,
        EvenementFenetre::fermeture_demandee, EvenementFenetre::processus_perdu, EvenementFenetre::entree})
    evenement(e);
  EXPECT_EQ(etat.gestes, 2u);

  app.journal.clear();
  ouvrir_dehors(p, *url::Url::parse("https://exemple.com/a"));
  ouvrir_dehors(p, *url::Url::parse("https://exemple.com/b"));
  EXPECT_EQ(nombre("confier"), 1u);
  evenement(EvenementFenetre::entree);
  ouvrir_dehors(p, *url::Url::parse("https://exemple.com/b"));
  EXPECT_EQ(nombre("confier"), 2u);
}

// Focus changes still reach the stale-page check.
TEST_F(Evenements, LeFocusVaALaVerification) {
  evenement(EvenementFenetre::focus_perdu, 0);
  evenement(EvenementFenetre::focus_gagne, 61000);
  EXPECT_EQ(nombre("evaluer"), 1u);
}

}  // namespace
}  // namespace orvane::programme
