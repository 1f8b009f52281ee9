// When the welcome page stands in the way of the update question.
#include "programme/accueil.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::programme {
namespace {

const std::string depart = "orvane-app://localhost/index.html";
const std::string accueil = "orvane-app://localhost/accueil.html";
const std::string connexion = depart + "?vers=https%3A%2F%2Forvane.fr%2Ffr%2Fconnexion";

// Whether the welcome is over after these page loads, as `attendu` says: what
// waits for it runs at once when it is, and only on a later page otherwise.
bool comme_attendu(const std::vector<std::string>& pages, bool attendu) {
  Accueil a;
  for (const auto& texte : pages) a.noter_page(*url::Url::parse(texte));
  int lancees = 0;
  a.apres_son_depart([&lancees] { ++lancees; });
  if (attendu) return lancees == 1;
  const bool attend = lancees == 0;
  a.noter_page(*url::Url::parse("https://orvane.fr/"));  // lets it go
  return attend && lancees == 1;
}

TEST(Accueil, LaQuestionAttendQueLeMembreAitContinue) {
  const struct {
    const char* cas;
    std::vector<std::string> pages;
    bool passe;
  } cas[] = {
      {"rien encore", {}, false},
      {"départ chargé, suite pas encore connue", {depart}, false},
      {"accueil affiché", {depart, accueil}, false},
      {"accueil puis Accueil du menu", {accueil, depart}, false},
      {"accueil puis Continuer", {depart, accueil, connexion}, true},
      {"premier lancement par un lien", {connexion}, true},
      {"vers vide", {depart + "?vers="}, false},
      {"départ puis site: pas d'accueil", {depart, "https://orvane.fr/"}, true},
      {"accueil puis site", {accueil, "https://orvane.fr/fr/"}, true},
  };
  for (const auto& c : cas) EXPECT_TRUE(comme_attendu(c.pages, c.passe)) << c.cas;
}

// Each waiting continuation runs once, in order, on the page that ends the
// welcome; later pages run nothing again.
TEST(Accueil, UnePageLibereCeQuiAttendUneFois) {
  Accueil a;
  a.noter_page(*url::Url::parse(accueil));
  std::vector<int> lancees;
  a.apres_son_depart([&lancees] { lancees.push_back(1); });
  a.apres_son_depart([&lancees] { lancees.push_back(2); });
  a.noter_page(*url::Url::parse(accueil));
  EXPECT_TRUE(lancees.empty());
  a.noter_page(*url::Url::parse(connexion));
  EXPECT_EQ(lancees, (std::vector<int>{1, 2}));
  a.noter_page(*url::Url::parse("https://orvane.fr/"));
  EXPECT_EQ(lancees, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace orvane::programme
