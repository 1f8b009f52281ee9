#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/liens_profonds.hpp"
#include "shell/services.hpp"
#include "support/shell_double.hpp"

namespace orvane::shell {
namespace {

using test::ApplicationDouble;
using test::Operation;

// The deep-link service with these settings: the schemes it turns on, or its
// error.
std::string enregistrer_liens_profonds(nlohmann::json reglages) {
  config::Contexte contexte = config::construire_contexte();
  contexte.reglages_services = std::move(reglages);
  ApplicationDouble application(std::move(contexte));
  auto resultat = service_liens_profonds().initialiser(application);
  if (!resultat) return "erreur: " + resultat.erreur().cause;
  EXPECT_EQ(application.journal.size(), 1u);
  return application.journal.empty() ? "" : application.journal.front().argument;
}

TEST(ServicesDuShell, LesSchemasDesLiensSontLusUneFoisEtVerifies) {
  using nlohmann::json;
  struct Cas {
    json reglages;
    std::string attendu;
  };
  const std::vector<Cas> cas = {
      {json::parse(R"({"deep-link": {"desktop": {"schemes": ["orvane"]}}})"), "orvane"},
      {json::parse(R"({"deep-link": {"desktop": {"schemes": ["Orvane-Beta.2", "x+y"]}}})"),
       "orvane-beta.2 x+y"},
      {json::parse(R"({"updater": {}})"),
       "erreur: deep-link: aucun schéma dans les réglages (desktop.schemes)"},
      {json::parse(R"({"deep-link": {"desktop": {"schemes": []}}})"),
       "erreur: deep-link: aucun schéma dans les réglages (desktop.schemes)"},
      {json::parse(R"({"deep-link": {"desktop": {"schemes": "orvane"}}})"),
       "erreur: deep-link: aucun schéma dans les réglages (desktop.schemes)"},
      {json::parse(R"({"deep-link": {"desktop": {"schemes": [7]}}})"),
       "erreur: deep-link: schéma qui n'est pas un texte"},
      {json::parse(R"({"deep-link": {"desktop": {"schemes": ["2fa"]}}})"),
       "erreur: deep-link: schéma invalide: 2fa"},
      {json::parse(R"({"deep-link": {"desktop": {"schemes": ["or vane"]}}})"),
       "erreur: deep-link: schéma invalide: or vane"},
  };
  for (const Cas& c : cas) EXPECT_EQ(enregistrer_liens_profonds(c.reglages), c.attendu) << c.reglages.dump();
}

TEST(ServicesDuShell, LesDialoguesSontActives) {
  ApplicationDouble application;
  ASSERT_TRUE(service_dialogues().initialiser(application));
  EXPECT_EQ(application.journal, (std::vector<Operation>{{"activer_dialogues", {}}}));
}

TEST(LiensProfonds, AttendentLeGestionnairePuisArriventDansLOrdreParRequete) {
  ApplicationDouble application;
  LiensProfonds liens(application);
  std::vector<std::vector<std::string>> recus;
  auto gestionnaire = [&recus](Application&, const std::vector<url::Url>& adresses) {
    std::vector<std::string> textes;
    for (const url::Url& adresse : adresses) textes.push_back(adresse.href());
    recus.push_back(textes);
  };

  EXPECT_FALSE(liens.recevoir({"orvane://a"})) << "nothing is delivered before the schemes are on";
  liens.activer({"orvane"});
  EXPECT_TRUE(liens.recevoir({"orvane://a", "https://site/", "pas une adresse", "orvane://b"}));
  EXPECT_FALSE(liens.recevoir({"https://site/", "mailto:x@y"}));
  EXPECT_TRUE(liens.recevoir({"orvane://c"}));
  EXPECT_TRUE(recus.empty());

  liens.enregistrer(gestionnaire);
  EXPECT_EQ(recus, (std::vector<std::vector<std::string>>{{"orvane://a", "orvane://b"}, {"orvane://c"}}));
  EXPECT_TRUE(liens.recevoir({"ORVANE://d"}));
  EXPECT_EQ(recus.back(), (std::vector<std::string>{"orvane://d"}));
}

}  // namespace
}  // namespace orvane::shell
