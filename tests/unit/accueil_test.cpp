// When the welcome page stands in the way of the update question.
#include "programme/accueil.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace orvane::programme {
namespace {

const std::string depart = "orvane-app://localhost/index.html";
const std::string accueil = "orvane-app://localhost/accueil.html";
const std::string connexion = depart + "?vers=https%3A%2F%2Forvane.fr%2Ffr%2Fconnexion";

// Whether the welcome is over after these page loads, as `attendu` says: a
// waiter that should go goes within seconds, one that should wait is still
// waiting a moment later.
bool comme_attendu(const std::vector<std::string>& pages, bool attendu) {
  Accueil a;
  for (const auto& texte : pages) a.noter_page(*url::Url::parse(texte));
  auto fin = std::async(std::launch::async, [&a] { a.attendre_son_depart(); });
  if (attendu) return fin.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  const bool attend = fin.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout;
  a.noter_page(*url::Url::parse("https://orvane.fr/"));  // lets the waiter go
  return attend;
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

TEST(Accueil, UnePageLibereCeluiQuiAttend) {
  Accueil a;
  a.noter_page(*url::Url::parse(accueil));
  auto fin = std::async(std::launch::async, [&a] { a.attendre_son_depart(); });
  EXPECT_EQ(fin.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  a.noter_page(*url::Url::parse(connexion));
  EXPECT_EQ(fin.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
}  // namespace orvane::programme
