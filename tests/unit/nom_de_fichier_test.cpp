/*
 * These tests pin down how a suggested download name becomes a local one. The helper hands the
 * function a byte limit and a predicate telling whether a name is taken, so no test touches a
 * disk. One table covers the choice of the last path component and the numbering of duplicates,
 * the other the shortening to the limit. Both compare exact names, because the number and the
 * extension must survive together.
 */
#include "shell/nom_de_fichier.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "commun/utf8.hpp"

namespace orvane {
namespace {

std::string nom(std::string_view suggere, std::size_t limite = 255, const std::set<std::string>& pris = {}) {
  // The predicate captures the set by reference, which is enough because it is only used during
  // this call. An empty set means every name is free.
  return shell::nom_de_telechargement(suggere, limite, [&](const std::string& n) { return pris.contains(n); });
}

std::string fois(int n, const std::string& texte) {
  std::string resultat;
  for (int i = 0; i < n; ++i) resultat += texte;
  return resultat;
}

TEST(NomDeTelechargement, DernierComposantEtNumeroAvantLExtension) {
  struct Cas {
    std::string suggere;
    std::set<std::string> pris;
    std::string attendu;
  };
  // The number goes before the extension, and .tar.gz counts as one extension. A suffix containing
  // a space does not count, so "a.b c" gets its number at the end, as does a name whose only dot
  // comes first.
  const Cas cas[] = {
      {"rapport.pdf", {}, "rapport.pdf"},
      {"../../etc/passwd", {}, "passwd"},
      {"dossier/", {}, "telechargement"},
      {"..", {}, "telechargement"},
      {"", {}, "telechargement"},
      {"rapport.pdf", {"rapport.pdf"}, "rapport (1).pdf"},
      {"rapport.pdf", {"rapport.pdf", "rapport (1).pdf"}, "rapport (2).pdf"},
      {"archive.tar.gz", {"archive.tar.gz"}, "archive (1).tar.gz"},
      {"version 2.1.pdf", {"version 2.1.pdf"}, "version 2.1 (1).pdf"},
      {"notes de réunion.final", {"notes de réunion.final"}, "notes de réunion (1).final"},
      {".bashrc", {".bashrc"}, ".bashrc (1)"},
      {"LISEZMOI", {"LISEZMOI"}, "LISEZMOI (1)"},
      {"a.b c", {"a.b c"}, "a.b c (1)"},
  };
  for (const auto& [suggere, pris, attendu] : cas) EXPECT_EQ(nom(suggere, 255, pris), attendu) << suggere;
}

// A name longer than the file system takes loses the end of its stem: the
// extension and the number stay, and no UTF-8 sequence is cut.
TEST(NomDeTelechargement, RaccourciALaLimiteDuSystemeDeFichiers) {
  const std::string e_aigu = "\xC3\xA9";      // 2 bytes
  const std::string ideogramme = "\xE6\x96\x87";  // 3 bytes
  const std::string emoji = "\xF0\x9F\x93\x84";   // 4 bytes
  struct Cas {
    std::string suggere;
    std::size_t limite;
    std::set<std::string> pris;
    std::string attendu;
  };
  // The limit counts bytes, not characters: 255 less 4 for ".pdf" leaves 251, room for 125
  // two-byte letters. At 14, " (1)" takes 4 more bytes and leaves 6, hence "rappor".
  const Cas cas[] = {
      {std::string(300, 'a') + ".pdf", 255, {}, std::string(251, 'a') + ".pdf"},
      {std::string(251, 'a') + ".pdf", 255, {}, std::string(251, 'a') + ".pdf"},
      {std::string(300, 'a') + ".tar.gz", 255, {}, std::string(248, 'a') + ".tar.gz"},
      {std::string(300, 'a') + ".pdf",
       255,
       {std::string(251, 'a') + ".pdf"},
       std::string(247, 'a') + " (1).pdf"},
      // 251 bytes of stem would end inside a 2-, 3- or 4-byte sequence.
      {fois(150, e_aigu) + ".pdf", 255, {}, fois(125, e_aigu) + ".pdf"},
      {fois(100, ideogramme) + ".txt", 255, {}, fois(83, ideogramme) + ".txt"},
      {"xy" + fois(80, emoji), 255, {}, "xy" + fois(63, emoji)},
      // The cut leaves no space before the extension.
      {std::string(250, 'a') + " bcd.pdf", 255, {}, std::string(250, 'a') + ".pdf"},
      // Another file system's limit.
      {"rapport annuel.pdf", 14, {}, "rapport an.pdf"},
      {"rapport annuel.pdf", 14, {"rapport an.pdf"}, "rappor (1).pdf"},
  };
  for (const auto& [suggere, limite, pris, attendu] : cas) {
    const std::string obtenu = nom(suggere, limite, pris);
    EXPECT_EQ(obtenu, attendu) << suggere.substr(0, 20) << "… (" << suggere.size() << " bytes)";
    // Checked apart from the expected text, so a wrong entry in the table cannot hide a name that
    // is too long.
    EXPECT_LE(obtenu.size(), limite);
    EXPECT_TRUE(utf8_valide(obtenu));
  }
}

}  // namespace
}  // namespace orvane
