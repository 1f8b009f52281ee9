/*
 * Checks the text shown for a number of search matches, in French and in English. One table serves
 * both languages, so each count is tested on either side of the singular and of the limit of
 * 1,000.
 */
#include "shell/recherche.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/langue_imposee.hpp"

namespace orvane::shell {
namespace {

struct Cas {
  unsigned nombre;
  std::string francais;
  std::string anglais;
};

TEST(TexteCorrespondances, SingulierPlurielEtLimiteDansLesDeuxLangues) {
  // Zero has its own wording. 1,000 is still an exact count, while 1,001 is the first to read
  // "more than". The French thousands separator is a narrow no-break space, U+202F.
  const Cas cas[] = {
      {0, "Aucune correspondance", "No matches"},
      {1, "1 correspondance", "1 match"},
      {2, "2 correspondances", "2 matches"},
      {999, "999 correspondances", "999 matches"},
      {1000, "1\u202F000 correspondances", "1,000 matches"},
      // Past the engine's limit, including its "more than" mark (all bits set).
      {1001, "Plus de 1\u202F000 correspondances", "More than 1,000 matches"},
      {UINT_MAX, "Plus de 1\u202F000 correspondances", "More than 1,000 matches"},
  };
  test::LangueImposee langue("fr_FR");
  for (const Cas& c : cas) EXPECT_EQ(texte_correspondances(c.nombre), c.francais) << c.nombre;
  langue.imposer("en_US");
  for (const Cas& c : cas) EXPECT_EQ(texte_correspondances(c.nombre), c.anglais) << c.nombre;
}

}  // namespace
}  // namespace orvane::shell
