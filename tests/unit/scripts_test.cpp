/*
 * Covers two scripts the program runs in its page and the focus handler that decides when to run
 * the second. Losing focus stores an instant in the state; gaining it takes that instant back and
 * runs the check if at least a minute has passed. The tests move a fake clock by hand and count
 * the evaluations in the journal, so no time really passes.
 */
#include "programme/scripts.hpp"
#include "programme/programme.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "programme/etat.hpp"
#include "programme/site.hpp"
#include "support/shell_double.hpp"

namespace orvane::programme {
namespace {

using test::fenetre_principale;

using shell::EvenementFenetre;
using std::chrono::seconds;

std::string site() {
  return origine().origin().serialize();
}

TEST(ScriptInitial, DefinitOrvaneMac) {
  EXPECT_EQ(script_initial(),
            "Object.defineProperty(window, 'orvaneMac', { value: Object.freeze({ version: '0.3.3', site: '" +
                site() + "', retour: 'orvane' }) });");
}

TEST(ScriptDeVerification, OrigineRemplacee) {
  const std::string script = script_de_verification("https://exemple.com:8443");
  // The placeholder must be gone and the given origin, port included, must stand in the
  // comparison.
  EXPECT_EQ(script.find("__ORIGINE__"), std::string::npos);
  EXPECT_NE(script.find("location.origin !== 'https://exemple.com:8443'"), std::string::npos);
  EXPECT_TRUE(script.starts_with("(async () => {"));
}

class Focus : public ::testing::Test {
 protected:
  // Creates the main window, then empties the journal so that only the focus events leave entries.
  Focus() {
    (void)app.creer_fenetre(fenetre_principale());
    app.journal.clear();
  }
  // Sends the event at the given time (seconds on the uptime clock).
  void evenement(EvenementFenetre e, int t) {
    // The clock is set first, because the handler reads it while it deals with the event.
    maintenant = seconds(t);
    gestionnaire(app, *app.fenetre(), e);
  }
  // Counts the evaluations and also checks that each one ran the script for the site's origin.
  std::size_t verifications() const {
    std::size_t n = 0;
    for (const auto& op : app.journal) {
      if (op.nom == "evaluer") {
        EXPECT_EQ(op.argument, script_de_verification(site()));
        ++n;
      }
    }
    return n;
  }

  test::ApplicationDouble app;
  Etat etat;
  Programme p{app, etat};
  systeme::Instant maintenant{};
  // The lambda reads maintenant through this at each call, so changing the member moves the
  // handler's clock.
  shell::GestionnaireEvenementFenetre gestionnaire = gestionnaire_focus(etat, [this] { return maintenant; });
};

TEST_F(Focus, AuMoinsUneMinuteSansFocus) {
  evenement(EvenementFenetre::focus_perdu, 1000);
  evenement(EvenementFenetre::focus_gagne, 1059);
  // 1059 - 1000 is 59 seconds, one short of the minute.
  EXPECT_EQ(verifications(), 0u);

  evenement(EvenementFenetre::focus_perdu, 2000);
  evenement(EvenementFenetre::fermeture_demandee, 2030);
  evenement(EvenementFenetre::focus_gagne, 2060);
  // 2060 - 2000 is exactly 60, which is enough. The close request at 2030 neither clears nor
  // renews the stored instant.
  EXPECT_EQ(verifications(), 1u);
  // The instant was taken: a second gain does not check again.
  evenement(EvenementFenetre::focus_gagne, 3000);
  EXPECT_EQ(verifications(), 1u);
  EXPECT_FALSE(etat.perte_du_focus.has_value());
}

TEST_F(Focus, GainSansPerteEtPerteRemplacee) {
  evenement(EvenementFenetre::focus_gagne, 5000);
  evenement(EvenementFenetre::focus_perdu, 6000);
  evenement(EvenementFenetre::focus_perdu, 6030);
  evenement(EvenementFenetre::focus_gagne, 6070);
  // The second loss replaces the first: 6070 - 6030 is 40 seconds, although 70 have passed since
  // 6000.
  EXPECT_EQ(verifications(), 0u);
}

TEST_F(Focus, ErreurDEvaluationIgnoree) {
  app.fenetre()->echec = "refus";
  // A loss at instant 0 still counts, since the state tells "no loss" by an empty optional and not
  // by a zero.
  evenement(EvenementFenetre::focus_perdu, 0);
  evenement(EvenementFenetre::focus_gagne, 600);
  // The attempt is in the journal even though the evaluation fails, and the failure does not come
  // out of the handler.
  EXPECT_EQ(verifications(), 1u);
}

// The application has no main window and the events come from one labelled "autre". The 120
// seconds would be enough for a check, so only the missing window can explain the empty journal.
TEST(FocusSansFenetre, NeFaitRien) {
  test::ApplicationDouble app;
  Etat etat;
  systeme::Instant maintenant{};
  auto gestionnaire = gestionnaire_focus(etat, [&] { return maintenant; });
  shell::DescriptionFenetre description;
  description.label = "autre";
  test::FenetreDouble autre(description, app.journal);
  gestionnaire(app, autre, EvenementFenetre::focus_perdu);
  maintenant = seconds(120);
  gestionnaire(app, autre, EvenementFenetre::focus_gagne);
  EXPECT_TRUE(app.journal.empty());
  EXPECT_FALSE(etat.perte_du_focus.has_value());
}

}  // namespace
}  // namespace orvane::programme
