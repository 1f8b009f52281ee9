/*
 * Runs systeme::relancer in gtest's child processes, because the calling process ends with status
 * 0 whether or not the executable exists.
 */
#include "support/installation_outils.hpp"
#include "systeme/relance.hpp"

namespace orvane::test {
namespace {

class Relance : public Bac {};

TEST_F(Relance, StartsTheExecutableWithTheSameArguments) {
  const fs::path executable = paquet / "orvane";
  const fs::path trace = paquet / "orvane.trace";
  // printf reuses its format for each argument, so the empty one still leaves its bar: "--a
  // b||c'd|".
  ecrire_fichier(executable, "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > \"$0.trace\"\n");
  fs::permissions(executable, fs::perms(0755));
  EXPECT_EXIT(systeme::relancer(executable, {"--a b", "", "c'd"}), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(lire_fichier(trace), executable.string() + "|--a b||c'd|");
}

TEST_F(Relance, ExitsWithZeroWhenTheExecutableIsGone) {
  EXPECT_EXIT(systeme::relancer(racine / "missing", {}), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orvane::test
