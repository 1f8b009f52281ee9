/*
 * Checks how a JSON message from the site's page becomes the badge that the application shows. A
 * count turns into a badge with badge_du_compte, and lire_message_badge gives such a badge only
 * when the page that posted and the origin written in the message are both the site's.
 * attacher_badge adds the channel to a window description, so it has to run before the window is
 * created from that description. The last test follows the whole path, from a posted message to
 * the list of badges kept by the application double.
 */
#include "programme/badge.hpp"
#include "programme/programme.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programme/site.hpp"
#include "support/shell_double.hpp"

namespace orvane::programme {
namespace {

std::string site() {
  return origine().origin().serialize();
}

// The parse result is dereferenced unchecked, so only addresses known to be valid may be passed.
url::Url adresse(const std::string& texte) {
  return *url::Url::parse(texte);
}

// The badge goes in as raw JSON, so a text value must bring its own quotes, while the origin is
// quoted here. Nothing is escaped.
std::string message(const std::string& origine_dite, const std::string& badge) {
  return R"({"origine":")" + origine_dite + R"(","badge":)" + badge + "}";
}

TEST(BadgeDuCompte, LibelleBorneEtMarque) {
  // Zero gives the default badge, which is also what clearing gives.
  EXPECT_EQ(badge_du_compte(0), shell::Badge{});
  EXPECT_EQ(badge_du_compte(3), (shell::Badge{.visible = true, .nombre = 3, .libelle = "3"}));
  EXPECT_EQ(badge_du_compte(99).libelle, "99");
  // The count goes out whole; only what a dock tile writes is capped.
  EXPECT_EQ(badge_du_compte(100), (shell::Badge{.visible = true, .nombre = 100, .libelle = "99+"}));
  EXPECT_EQ(badge_du_compte(compte_maximal).nombre, compte_maximal);
  // No count at all still shows a badge, a bullet without a number; it must not be confused with
  // zero.
  EXPECT_EQ(badge_du_compte(std::nullopt), (shell::Badge{.visible = true, .nombre = std::nullopt, .libelle = "\u2022"}));
}

TEST(LireMessageBadge, LesOrdresDuSite) {
  const url::Url page = adresse(site() + "/messages?x=1");
  EXPECT_EQ(lire_message_badge(message(site(), "3"), page), badge_du_compte(3));
  // This is 2^53 - 1, the last accepted count; the next integer is refused in the test below.
  EXPECT_EQ(lire_message_badge(message(site(), "9007199254740991"), page), badge_du_compte(compte_maximal));
  EXPECT_EQ(lire_message_badge(message(site(), R"("marque")"), page), badge_du_compte(std::nullopt));
  EXPECT_EQ(lire_message_badge(message(site(), R"("effacer")"), page), shell::Badge{});
  EXPECT_EQ(lire_message_badge(message(site(), "0"), page), shell::Badge{});
}

TEST(LireMessageBadge, RienDAutreQueLeSite) {
  const url::Url page = adresse(site() + "/");
  const std::string bon = message(site(), "3");
  struct Cas {
    std::string json;
    std::string page;
  };
  const url::Url s = origine();
  const std::string www = std::string(s.scheme()) + "://www." + s.host();
  // The first five rows pair a good message with a foreign page, and the next three a good page
  // with a foreign origin in the message. Among the values, 18446744073709551616 is 2^64, one more
  // than an unsigned 64-bit integer holds.
  const std::vector<Cas> cas = {
      // Another committed page than the site's own origin, whatever the message says.
      {bon, "https://ailleurs.example/"},
      {bon, www + "/"},
      {bon, "http://" + std::string(s.host()) + "/"},
      {bon, "orvane-app://localhost/index.html"},
      {bon, "about:blank"},
      // The message's own origin.
      {message("https://ailleurs.example", "3"), page.href()},
      {message(www, "3"), page.href()},
      {message("", "3"), page.href()},
      // Values the page's side never sends.
      {message(site(), "-1"), page.href()},
      {message(site(), "2.5"), page.href()},
      {message(site(), "9007199254740992"), page.href()},
      {message(site(), "18446744073709551616"), page.href()},
      {message(site(), R"("3")"), page.href()},
      {message(site(), R"("autre")"), page.href()},
      {message(site(), "null"), page.href()},
      {message(site(), "true"), page.href()},
      {message(site(), "[3]"), page.href()},
      // Shapes that are not the message.
      {R"({"badge":3})", page.href()},
      {R"({"origine":")" + site() + R"(","badge":3,"autre":1})", page.href()},
      {"3", page.href()},
      {"", page.href()},
      {"{", page.href()},
      {R"({"origine":")" + site() + R"(","badge":3,"x":")" + std::string(300, 'a') + "\"}", page.href()},
  };
  for (const Cas& c : cas) {
    // A refusal is nullopt and not an empty badge: the empty badge would clear the one on display.
    EXPECT_EQ(lire_message_badge(c.json, adresse(c.page)), std::nullopt) << c.json << " sur " << c.page;
  }
}

TEST(AttacherBadge, LesMessagesDuCanalMontrentLeBadge) {
  test::ApplicationDouble app;
  Etat etat;
  Programme p{app, etat};
  shell::DescriptionFenetre description = test::fenetre_principale();
  attacher_badge(p, description);
  ASSERT_EQ(description.canaux.size(), 1u);
  // The name is copied now because the description is moved into the window on the next line.
  const std::string canal = description.canaux[0].nom;
  ASSERT_TRUE(app.creer_fenetre(std::move(description)).ok());
  test::FenetreDouble& fenetre = *app.fenetre();
  const url::Url page = adresse(site() + "/");
  fenetre.poster(canal, message(site(), "3"), page);
  fenetre.poster(canal, message(site(), "150"), adresse("https://ailleurs.example/"));
  fenetre.poster(canal, message(site(), R"("marque")"), page);
  fenetre.poster(canal, message(site(), "-4"), page);
  fenetre.poster(canal, message(site(), R"("effacer")"), page);
  // Five messages leave three badges: the 150 from a foreign page and the -4 change nothing, not
  // even by clearing.
  const std::vector<shell::Badge> attendus = {badge_du_compte(3), badge_du_compte(std::nullopt), shell::Badge{}};
  EXPECT_EQ(app.badges, attendus);
}

}  // namespace
}  // namespace orvane::programme
