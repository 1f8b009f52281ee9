#include "programme/dialogues.hpp"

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
  app.gerer(std::make_shared<Etat>());
  informer(app, "Titre", "Message");
  std::vector<std::optional<bool>> reponses;
  demander(app, question, [&reponses](std::optional<bool> r) { reponses.push_back(r); });
  EXPECT_TRUE(app.journal.empty());
  EXPECT_EQ(reponses, (std::vector<std::optional<bool>>{std::nullopt}));
}

TEST(Dialogues, LeServiceLesActiveEtLaReponseArriveTelleQuelle) {
  test::ApplicationDouble app;
  app.gerer(std::make_shared<Etat>());
  const shell::Service service = service_dialogues();
  EXPECT_EQ(service.nom, "dialog");
  ASSERT_TRUE(service.initialiser(app));
  informer(app, "Titre", "Message");
  std::vector<std::optional<bool>> reponses;
  for (std::optional<bool> reponse : {std::optional(true), std::optional(false), std::optional<bool>()}) {
    demander(app, question, [&reponses](std::optional<bool> r) { reponses.push_back(r); });
    EXPECT_EQ(reponses.size(), app.questions.size() - 1) << "the answer waits for the dialog";
    app.reponse = reponse;
    app.repondre();
  }
  EXPECT_EQ(app.journal.front(), (test::Operation{"informer", "Titre\nMessage"}));
  EXPECT_EQ(reponses, (std::vector<std::optional<bool>>{true, false, std::nullopt}));
}

}  // namespace
}  // namespace orvane::programme
