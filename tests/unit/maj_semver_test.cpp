/*
 * Pins the parsing and ordering of versions, and the parsing of dates, on which the update
 * decision rests. Tables pair a text with its expected outcome, refusals included. Versions are
 * parsed strictly, with a separate entry point that tolerates leading v letters, then compared in
 * two ways: by precedence alone, or with build metadata as a tie-break.
 */
#include <gtest/gtest.h>

#include "maj/date.hpp"
#include "commun/semver.hpp"

namespace orvane::maj {
namespace {

TEST(MajSemver, AnalyseStricte) {
  struct Cas {
    const char* texte;
    const char* normalise;  // nullptr: refused
  };
  // Leading zeros are refused in the three numbers and in numeric pre-release parts, but kept in
  // build metadata and in mixed parts such as 0A. Numbers reach the unsigned 64-bit maximum,
  // 18446744073709551615; one more is refused rather than wrapped.
  const Cas cas[] = {
      {"0.3.3", "0.3.3"},
      {"1.0.0-alpha.1+build.007", "1.0.0-alpha.1+build.007"},
      {"1.0.0-0A.is.legal", "1.0.0-0A.is.legal"},
      {"1.0.0+0001", "1.0.0+0001"},
      {"18446744073709551615.0.0", "18446744073709551615.0.0"},
      {"0.4", nullptr},
      {"v0.4.0", nullptr},
      {"01.0.0", nullptr},
      {"1.0.0-01", nullptr},
      {"1.0.0-", nullptr},
      {"1.0.0+", nullptr},
      {"1.0.0-a..b", nullptr},
      {"1.0.0-a_b", nullptr},
      {" 1.0.0", nullptr},
      {"1.0.0 ", nullptr},
      {"1.0.0.0", nullptr},
      {"18446744073709551616.0.0", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cas) {
    auto v = Version::analyser(c.texte);
    if (c.normalise == nullptr) {
      EXPECT_FALSE(v) << c.texte;
    } else {
      ASSERT_TRUE(v) << c.texte;
      // The text comes back exactly as written, with build.007 keeping its zeros.
      EXPECT_EQ(v->texte(), c.normalise);
    }
  }
}

TEST(MajSemver, TousLesVInitiauxSontRetires) {
  EXPECT_EQ(Version::analyser_sans_v("v0.4.0")->texte(), "0.4.0");
  EXPECT_EQ(Version::analyser_sans_v("vv0.4.0")->texte(), "0.4.0");
  EXPECT_EQ(Version::analyser_sans_v("0.4.0")->texte(), "0.4.0");
  // Only the lowercase letter is removed, and what remains must still be a full version: "vvv"
  // leaves nothing, "v0.4" leaves two numbers.
  EXPECT_FALSE(Version::analyser_sans_v("V0.4.0"));
  EXPECT_FALSE(Version::analyser_sans_v("vvv"));
  EXPECT_FALSE(Version::analyser_sans_v("v0.4"));
}

// Ordering used by the update decision: precedence, then build metadata.
TEST(MajSemver, OrdreDeMiseAJour) {
  struct Cas {
    const char* a;
    const char* b;
    int attendu;  // sign of a <=> b
  };
  // Numeric parts compare by value, so beta.2 is below beta.11 and +2 below +10. A shorter list
  // that begins a longer one ranks lower. Having metadata ranks above having none, the reverse of
  // a pre-release, which ranks below its release.
  const Cas cas[] = {
      {"0.3.3", "0.3.3", 0},
      {"0.3.3+1", "0.3.3", 1},
      {"0.3.4-beta", "0.3.3", 1},
      {"0.3.3-beta", "0.3.3", -1},
      {"1.0.0-alpha", "1.0.0-alpha.1", -1},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},
      {"1.0.0-alpha.beta", "1.0.0-beta", -1},
      {"1.0.0-beta.2", "1.0.0-beta.11", -1},
      {"1.0.0-beta.11", "1.0.0-rc.1", -1},
      {"1.0.0-rc.1", "1.0.0", -1},
      {"1.10.0", "1.9.0", 1},
      {"1.0.0+2", "1.0.0+10", -1},
      {"1.0.0+01", "1.0.0+1", 1},  // same value, longer text
      {"1.0.0+9", "1.0.0+a", -1},  // digits below others
      {"1.0.0+a", "1.0.0+b", -1},
      {"1.0.0+B", "1.0.0+a", -1},  // byte order
      {"1.0.0+a", "1.0.0+a.1", -1},
      {"1.0.0+a.1", "1.0.0+a.1", 0},
      {"1.0.0-rc.1+9", "1.0.0", -1},  // metadata never outweighs precedence
  };
  for (const auto& c : cas) {
    auto a = Version::analyser(c.a), b = Version::analyser(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    auto o = comparer_pour_mise_a_jour(*a, *b);
    int signe = o < 0 ? -1 : o > 0 ? 1 : 0;
    EXPECT_EQ(signe, c.attendu) << c.a << " vs " << c.b;
    // Swapping the operands must give the opposite sign, which catches a comparison that favours
    // one side.
    auto inverse = comparer_pour_mise_a_jour(*b, *a);
    EXPECT_EQ(inverse < 0 ? -1 : inverse > 0 ? 1 : 0, -c.attendu) << c.b << " vs " << c.a;
  }
  // Precedence alone ignores build metadata.
  EXPECT_TRUE(comparer_precedence(*Version::analyser("1.0.0+2"), *Version::analyser("1.0.0+10")) == 0);
}

TEST(MajDate, Rfc3339) {
  struct Cas {
    const char* texte;
    bool valide;
  };
  // Leap years follow the century rule: 2024 has a 29 February, 1900 does not. Second 60 is
  // accepted as a leap second, 61 is not. An offset is required, with its colon, and a decimal
  // point must be followed by digits.
  const Cas cas[] = {
      {"2025-01-31T12:00:00Z", true},
      {"2025-01-31t12:00:00z", true},
      {"2024-02-29T00:00:00+01:00", true},
      {"2025-06-30T23:59:60Z", true},
      {"2025-01-31T12:00:00.123456789123-05:30", true},
      {"2025-02-29T00:00:00Z", false},
      {"1900-02-29T00:00:00Z", false},
      {"2025-04-31T00:00:00Z", false},
      {"2025-13-01T00:00:00Z", false},
      {"2025-01-31T24:00:00Z", false},
      {"2025-01-31T12:60:00Z", false},
      {"2025-01-31T12:00:61Z", false},
      {"2025-01-31 12:00:00Z", false},
      {"2025-01-31T12:00:00", false},
      {"2025-01-31T12:00:00.Z", false},
      {"2025-01-31T12:00:00+0100", false},
      {"2025-01-31T12:00:00+24:00", false},
      {"2025-01-31", false},
      {"2025-1-31T12:00:00Z", false},
      {"2025-01-31T12:00:00Zjunk", false},
      {"", false},
  };
  for (const auto& c : cas) EXPECT_EQ(analyser_date(c.texte).has_value(), c.valide) << c.texte;

  auto d = analyser_date("2025-01-31T12:34:56.5-05:30");
  ASSERT_TRUE(d);
  // The fraction is stored in nanoseconds, so .5 gives 500000000. The offset is in signed minutes:
  // -05:30 gives -(5 × 60 + 30) = -330. The hour stays 12, as written, without conversion to UTC.
  EXPECT_EQ(*d, (DateHeure{2025, 1, 31, 12, 34, 56, 500000000, -330}));
}

}  // namespace
}  // namespace orvane::maj
