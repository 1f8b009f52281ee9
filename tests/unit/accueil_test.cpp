// When the welcome page stands in the way of the update question.
#include "src/accueil.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <utility>
#include <vector>

namespace orvane {
namespace {

using shell::PhaseChargement;
using Page = std::pair<std::string, PhaseChargement>;
constexpr auto commence = PhaseChargement::commence;
constexpr auto termine = PhaseChargement::termine;
const std::string depart = "orvane-app://localhost/index.html";
const std::string accueil = "orvane-app://localhost/accueil.html";
const std::string connexion = depart + "?vers=https%3A%2F%2Forvane.fr%2Ffr%2Fconnexion";

// Whether the welcome is over after these page loads, as `attendu` says: a
// waiter that should go goes within seconds, one that should wait is still
// waiting a moment later.
bool comme_attendu(const std::vector<Page>& pages, bool attendu) {
  Accueil a;
  for (const auto& [texte, phase] : pages) a.noter_page(*url::Url::parse(texte), phase);
  auto fin = std::async(std::launch::async, [&a] { a.attendre_son_depart(); });
  if (attendu) return fin.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  const bool attend = fin.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout;
  a.noter_page(*url::Url::parse("https://orvane.fr/"), commence);  // lets the waiter go
  return attend;
}

TEST(Accueil, LaQuestionAttendQueLeMembreAitContinue) {
  const struct {
    const char* cas;
    std::vector<Page> pages;
    bool passe;
  } cas[] = {
      {"rien encore", {}, false},
      {"départ pas encore décidé", {{depart, commence}}, false},
      {"départ resté: pas d'accueil", {{depart, commence}, {depart, termine}}, true},
      {"accueil affiché", {{depart, commence}, {accueil, commence}, {accueil, termine}}, false},
      {"accueil puis Accueil du menu", {{accueil, commence}, {depart, commence}, {depart, termine}}, false},
      {"accueil puis Continuer", {{accueil, commence}, {accueil, termine}, {connexion, commence}}, true},
      {"premier lancement par un lien", {{connexion, commence}}, true},
      {"vers vide", {{depart + "?vers=", commence}}, false},
      {"page du site", {{depart, commence}, {"https://orvane.fr/", commence}}, true},
      {"accueil puis site",
       {{accueil, commence}, {accueil, termine}, {"https://orvane.fr/fr/", commence}},
       true},
  };
  for (const auto& c : cas) EXPECT_TRUE(comme_attendu(c.pages, c.passe)) << c.cas;
}

TEST(Accueil, UnePageLibereCeluiQuiAttend) {
  Accueil a;
  a.noter_page(*url::Url::parse(accueil), commence);
  auto fin = std::async(std::launch::async, [&a] { a.attendre_son_depart(); });
  EXPECT_EQ(fin.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  a.noter_page(*url::Url::parse(connexion), commence);
  EXPECT_EQ(fin.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
}  // namespace orvane
