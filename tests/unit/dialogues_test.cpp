/*
 * Checks that information and question dialogs depend on the dialog service having been
 * initialised for the same state. Without it, informing does nothing and a question is answered at
 * once with nullopt. With it, the question goes to the application and the answer comes back later
 * through the callback.
 */
#include "programme/dialogues.hpp"
#include "programme/programme.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "programme/etat.hpp"
#include "support/shell_double.hpp"

namespace orvane::programme {
namespace {

const shell::Question question{
    .titre = "Titre", .message = "Message", .genre = {}, .bouton_oui = "Oui", .bouton_non = "Non"};

TEST(Dialogues, SansLeServiceRienNeSAfficheEtLaQuestionNAPasDeReponse) {
  test::ApplicationDouble app;
  Etat etat;
  Programme p{app, etat};
  informer(p, "Titre", "Message");
  std::vector<std::optional<bool>> reponses;
  demander(p, question, [&reponses](std::optional<bool> r) { reponses.push_back(r); });
  EXPECT_TRUE(app.journal.empty());
  // The callback runs exactly once even here, so a caller waiting for an answer is not left
  // hanging.
  EXPECT_EQ(reponses, (std::vector<std::optional<bool>>{std::nullopt}));
}

TEST(Dialogues, LeServiceLesActiveEtLaReponseArriveTelleQuelle) {
  test::ApplicationDouble app;
  Etat etat;
  Programme p{app, etat};
  const shell::Service service = service_dialogues(etat);
  EXPECT_EQ(service.nom, "dialog");
  ASSERT_TRUE(service.initialiser(app));
  informer(p, "Titre", "Message");
  std::vector<std::optional<bool>> reponses;
  for (std::optional<bool> reponse : {std::optional(true), std::optional(false), std::optional<bool>()}) {
    demander(p, question, [&reponses](std::optional<bool> r) { reponses.push_back(r); });
    // One question is ahead of the answers until repondre runs: on the second round, 1 answer for
    // 2 questions.
    EXPECT_EQ(reponses.size(), app.questions.size() - 1) << "the answer waits for the dialog";
    // The answer is set before repondre, which delivers it to the waiting callback.
    app.reponse = reponse;
    app.repondre();
  }
  EXPECT_EQ(app.journal.front(), (test::Operation{"informer", "Titre\nMessage"}));
  EXPECT_EQ(reponses, (std::vector<std::optional<bool>>{true, false, std::nullopt}));
}

}  // namespace
}  // namespace orvane::programme
