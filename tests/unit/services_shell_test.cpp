/*
 * Checks deep links in two stages, both against an application double. The first test passes
 * scheme lists through the settings to the service's initialiser and compares either the journal
 * entry left by success or the cause of the error. The second drives LiensProfonds directly:
 * addresses are refused until activer turns schemes on, held until enregistrer supplies a handler,
 * then handed over at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/liens_profonds.hpp"
#include "shell/services.hpp"
#include "support/shell_double.hpp"

namespace orvane::shell {
namespace {

using test::ApplicationDouble;

// The deep-link service with these schemes: the schemes it turns on, or its
// error.
std::string enregistrer_liens_profonds(std::vector<std::string> schemas) {
  config::Contexte contexte = config::construire_contexte();
  contexte.reglages_services.liens_profonds.schemas = std::move(schemas);
  ApplicationDouble application(std::move(contexte));
  auto resultat = service_liens_profonds().initialiser(application);
  if (!resultat) return "erreur: " + resultat.erreur().cause;
  // Success leaves one journal entry, its argument the schemes in lower case joined by a space:
  // "Orvane-Beta.2" and "x+y" give "orvane-beta.2 x+y". The test for an empty journal below keeps
  // a failed expectation from reading a missing first entry.
  EXPECT_EQ(application.journal.size(), 1u);
  return application.journal.empty() ? "" : application.journal.front().argument;
}

TEST(ServicesDuShell, LesSchemasDesLiensSontLusUneFoisEtVerifies) {
  struct Cas {
    std::vector<std::string> schemas;
    std::string attendu;
  };
  const std::vector<Cas> cas = {
      {{"orvane"}, "orvane"},
      {{"Orvane-Beta.2", "x+y"}, "orvane-beta.2 x+y"},
      {{}, "erreur: deep-link: aucun schéma dans les réglages"},
      {{"2fa"}, "erreur: deep-link: schéma invalide: 2fa"},
      {{"or vane"}, "erreur: deep-link: schéma invalide: or vane"},
  };
  for (const Cas& c : cas) EXPECT_EQ(enregistrer_liens_profonds(c.schemas), c.attendu) << c.attendu;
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
  // One address with an active scheme is enough for true; the https address and the unparsable
  // text are dropped without spoiling the batch.
  EXPECT_TRUE(liens.recevoir({"orvane://a", "https://site/", "pas une adresse", "orvane://b"}));
  EXPECT_FALSE(liens.recevoir({"https://site/", "mailto:x@y"}));
  EXPECT_TRUE(liens.recevoir({"orvane://c"}));
  EXPECT_TRUE(recus.empty());

  liens.enregistrer(gestionnaire);
  // Registering delivers the backlog, one handler call per accepted batch; the two refused batches
  // leave no trace, not even an empty list.
  EXPECT_EQ(recus, (std::vector<std::vector<std::string>>{{"orvane://a", "orvane://b"}, {"orvane://c"}}));
  EXPECT_TRUE(liens.recevoir({"ORVANE://d"}));
  EXPECT_EQ(recus.back(), (std::vector<std::string>{"orvane://d"}));
}

}  // namespace
}  // namespace orvane::shell
