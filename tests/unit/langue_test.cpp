/*
 * Checks the choice between French and English from the environment to the text shown. The
 * preferred languages give a first tag, its first two letters decide, and t returns one of its two
 * arguments to match.
 */
#include "shell/langue.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "systeme/langues.hpp"
#include "support/langue_imposee.hpp"

namespace orvane {
namespace {

TEST(LangueFrancaise, FirstTwoLettersOfTheFirstTagDecide) {
  struct Cas {
    std::optional<std::string_view> tag;
    bool francais;
  };
  // No tag, an empty one and one with invalid UTF-8 all give French, even "en\xc3". The "\xff"
  // literal is split because the f of "fr" would otherwise be read as part of the hex escape.
  const Cas cas[] = {
      {"fr-FR", true},
      {"fr-CA", true},
      {"FR", true},
      {"Fr-be", true},
      {"frr", true},
      {"fr_FR.UTF-8", true},
      {"fr", true},
      {"en-FR", false},
      {"de", false},
      {"en_US.UTF-8", false},
      {"f", false},
      {"C", false},
      {"POSIX", false},
      {" fr", false},
      {std::nullopt, true},
      {"", true},
      {"\xff"
       "fr",
       true},
      {"en\xc3", true},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(langue_francaise(c.tag), c.francais) << (c.tag ? std::string(*c.tag) : "(none)");
  }
}

TEST(T, FollowsThePreferredLanguagesAtEachCall) {
  test::LangueImposee langue("fr_CA");
  const std::string_view francais = "Accueil", anglais = "Home";
  // Comparing data() shows that t hands back the very view it was given.
  EXPECT_EQ(t(francais, anglais).data(), francais.data());
  // French in second place does not count: "de" comes first, so the text is English.
  langue.imposer("de:fr");
  EXPECT_EQ(t(francais, anglais).data(), anglais.data());
  langue.imposer("en_GB:fr");
  EXPECT_EQ(t(francais, anglais), "Home");
  langue.imposer("fr:en");
  EXPECT_EQ(t(francais, anglais), "Accueil");
}

TEST(PremiereLanguePreferee, LanguageComesBeforeTheLocaleVariables) {
  test::LangueImposee langue("de:fr");
  ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
  EXPECT_EQ(systeme::premiere_langue_preferee(), "de");
  ::unsetenv("LANGUAGE");
  EXPECT_EQ(systeme::premiere_langue_preferee(), "fr_FR.UTF-8");
}

TEST(PremiereLanguePreferee, TheCLocaleNamesNoLanguageSoFrenchIsChosen) {
  test::LangueImposee langue("");
  for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
    ::setenv("LC_ALL", locale, 1);
    // The locale name must not come through as a tag: langue_francaise("C") is false and would
    // choose English.
    EXPECT_EQ(systeme::premiere_langue_preferee(), std::nullopt) << locale;
    EXPECT_EQ(t("Accueil", "Home"), "Accueil") << locale;
  }
}

}  // namespace
}  // namespace orvane
