#include "shell/frein_sorties.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane::shell {
namespace {

using namespace std::chrono_literals;

// One hand-off asked for: when (ms from the start), of what, after how many
// user inputs, on which page; and whether it goes.
struct Demande {
  int ms;
  std::string adresse;
  std::uint64_t gestes;
  std::uint64_t page;
  bool passe;
};

void verifier(const std::string& cas, const std::vector<Demande>& demandes) {
  FreinSorties frein;
  const FreinSorties::Instant debut{};
  for (std::size_t i = 0; i < demandes.size(); ++i) {
    const Demande& d = demandes[i];
    EXPECT_EQ(frein.laisser_passer(d.adresse, debut + std::chrono::milliseconds(d.ms), d.gestes, d.page), d.passe)
        << cas << ", request " << i;
  }
}

TEST(FreinSorties, UnePageSansGesteNeSortQuUneFois) {
  verifier("a page looping on mailto: or on two addresses",
           {{0, "mailto:a@x", 0, 1, true},
            {10, "mailto:a@x", 0, 1, false},
            {20, "https://b/", 0, 1, false},
            {5000, "https://b/", 0, 1, false},
            {60000, "mailto:a@x", 0, 1, false}});
  verifier("pages sending each other outside: at most one per interval",
           {{0, "https://a/", 0, 1, true},
            {300, "https://b/", 0, 2, false},
            {600, "https://a/", 0, 3, false},
            {2100, "https://b/", 0, 4, true},
            {2200, "https://a/", 0, 5, false}});
}

TEST(FreinSorties, ApresUnGesteLaSortieSuivantePasse) {
  verifier("clicks on links, one after the other",
           {{0, "https://a/", 1, 1, true},
            {100, "https://b/", 2, 1, true},
            {150, "mailto:c@x", 3, 1, true},
            {160, "https://d/", 3, 1, false}});
  verifier("a double click hands the same address once",
           {{0, "https://a/", 1, 1, true}, {200, "https://a/", 2, 1, false}, {2500, "https://a/", 3, 1, true}});
  verifier("a sign-in hand-off after a click, then the same page again much later",
           {{0, "https://auth/authorize", 5, 3, true}, {30000, "https://auth/authorize", 5, 3, false}});
}

}  // namespace
}  // namespace orvane::shell
