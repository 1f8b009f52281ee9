/*
 * Drives the brake on outside hand-offs with a clock set by hand and checks, request by request,
 * which addresses may leave. Each scenario is a table of Demande rows that verifier feeds in order
 * to one fresh FreinSorties, so the answers given earlier in a table shape the later ones. The
 * last test calls the brake directly, because it must report an act between two requests.
 */
#include "programme/frein_sorties.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::programme {
namespace {

// One hand-off asked for: when (ms from the start), of what, after how many
// inputs of the member; and whether it goes.
struct Demande {
  int ms;
  std::string adresse;
  // A running total, not a count since the last request: three clicks in a row read 1, 2, 3.
  std::uint64_t gestes;
  bool passe;
};

void verifier(const std::string& cas, const std::vector<Demande>& demandes) {
  systeme::Instant maintenant{};
  // The brake reads the time through this reference, so moving maintenant before a request is
  // enough to move its clock.
  FreinSorties frein([&maintenant] { return maintenant; });
  for (std::size_t i = 0; i < demandes.size(); ++i) {
    const Demande& d = demandes[i];
    maintenant = std::chrono::milliseconds(d.ms);
    EXPECT_EQ(frein.laisser_passer(d.adresse, d.gestes), d.passe) << cas << ", request " << i;
  }
}

// Waiting earns nothing: with the total stuck at 0, the request at 60000 ms is refused like the
// one at 10 ms.
TEST(FreinSorties, UnePageSansGesteNeSortQuUneFois) {
  verifier("a page looping on mailto: or on two addresses",
           {{0, "mailto:a@x", 0, true},
            {10, "mailto:a@x", 0, false},
            {20, "https://b/", 0, false},
            {5000, "https://b/", 0, false},
            {60000, "mailto:a@x", 0, false}});
  verifier("a refresh to a changing outside address, minutes on end",
           {{0, "https://a/1", 3, true},
            {2000, "https://a/2", 3, false},
            {4000, "https://a/3", 3, false},
            {30000, "https://a/16", 3, false}});
}

TEST(FreinSorties, ChaqueGesteRouvreLAdresse) {
  verifier("the same link clicked three times",
           {{0, "https://a/", 1, true}, {1500, "https://a/", 2, true}, {3000, "https://a/", 3, true}});
  // The request at 160 ms still shows total 3, which the one at 150 ms has used up, so it stays.
  verifier("clicks on links, one after the other",
           {{0, "https://a/", 1, true},
            {100, "https://b/", 2, true},
            {150, "mailto:c@x", 3, true},
            {160, "https://d/", 3, false}});
  verifier("a double click hands the same address once",
           {{0, "https://a/", 1, true}, {200, "https://a/", 2, false}, {900, "https://a/", 3, true}});
  verifier("a sign-in hand-off after a click, then the same page again much later",
           {{0, "https://auth/authorize", 5, true}, {30000, "https://auth/authorize", 5, false}});
}

// A deep link the member followed in another program lets the next hand-off
// go, once.
TEST(FreinSorties, UnLienSuiviAilleursEstUnActe) {
  // The clock stands still here, so only the noted act can explain the second mailto: going
  // through.
  FreinSorties frein([] { return systeme::Instant{}; });
  EXPECT_TRUE(frein.laisser_passer("https://a/", 0));
  EXPECT_FALSE(frein.laisser_passer("mailto:b@x", 0));
  frein.noter_acte_hors_fenetre();
  EXPECT_TRUE(frein.laisser_passer("mailto:b@x", 0));
  EXPECT_FALSE(frein.laisser_passer("https://c/", 0));
}

}  // namespace
}  // namespace orvane::programme
