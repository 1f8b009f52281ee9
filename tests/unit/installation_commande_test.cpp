/*
 * Pins, byte for byte, the command that replaces the application with administrator rights on
 * macOS. Paths are first quoted as shell words, then placed in a shell command around the swap
 * program, and that command is finally escaped into an AppleScript literal. The tests follow these
 * layers in order, with paths chosen to hold the characters each layer must escape.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "systeme/macos/commande_administrateur.hpp"

namespace orvane::systeme {
namespace {

// A word is wrapped in single quotes, where the shell interprets nothing. A single quote inside
// closes the word, adds an escaped quote and reopens it, so l'app becomes l'\''app.
TEST(MotShell, QuotesEveryByteLiterally) {
  EXPECT_EQ(mot_shell("/Applications/Orvane.app"), "'/Applications/Orvane.app'");
  EXPECT_EQ(mot_shell("/a b/l'app \"x\" \\y $z"), "'/a b/l'\\''app \"x\" \\y $z'");
  EXPECT_EQ(mot_shell("''"), "''\\'''\\'''");
  // Linux paths are bytes: they reach the root shell unchanged.
  EXPECT_EQ(mot_shell("/tmp/\xff\xfe"), "'/tmp/\xff\xfe'");
}

// The length and the number of line breaks catch an accidental edit or reformatting of the script.
TEST(ScriptEchange, SwapsWithRenamexNp) {
  EXPECT_EQ(script_echange_macos.size(), 119u);
  EXPECT_EQ(std::count(script_echange_macos.begin(), script_echange_macos.end(), '\n'), 3);
}

// New, application and backup paths holding a single quote, a double quote
// and a backslash.
const std::filesystem::path nouvelle = "/tmp/new'1\"\\";
const std::filesystem::path application = "/Applications/O'rvane \"2\".app";
const std::filesystem::path sauvegarde = "/tmp/b\\ack/current_app";

// Everything after the swap program, for the three paths above.
const std::string suite =
    " '/tmp/new'\\''1\"\\' '/Applications/O'\\''rvane \"2\".app'"
    " 2>/dev/null)\" in swapped) rm -rf '/tmp/new'\\''1\"\\'"
    ";; failed) mv -f '/Applications/O'\\''rvane \"2\".app' '/tmp/b\\ack/current_app'"
    " && { mv -f '/tmp/new'\\''1\"\\' '/Applications/O'\\''rvane \"2\".app'"
    " || { mv -f '/tmp/b\\ack/current_app' '/Applications/O'\\''rvane \"2\".app'"
    "; exit 1; }; } && rm -rf '/tmp/b\\ack/current_app'"
    ";; *) exit 1;; esac";

// The command branches on the word the swap program prints. After "swapped" the new path holds the
// old application, hence its removal. After "failed" the application moves to the backup and the
// new one takes its place; if that second move fails, the backup returns and the command exits
// with 1. Any other output also exits with 1.
TEST(CommandeAdministrateur, MacosOsascriptAndAppleScript) {
  const std::string script =
      "'function run(argv) {\n"
      "  ObjC.import('\\''stdio'\\'');\n"
      "  return $.renamex_np(argv[0], argv[1], 2) === 0 ? '\\''swapped'\\'' : '\\''failed'\\'';\n"
      "}'";
  const std::string commande = commande_administrateur(echangeur_macos(), nouvelle, application, sauvegarde);
  EXPECT_EQ(commande, "case \"$(/usr/bin/osascript -l JavaScript -e " + script + suite);

  // AppleScript needs only backslashes and double quotes escaped; single quotes pass through
  // unchanged.
  EXPECT_EQ(script_administrateur_macos("mv 'a\\b' \"c\""),
            "do shell script \"mv 'a\\\\b' \\\"c\\\"\" with administrator privileges");
  const std::string applescript = script_administrateur_macos(commande);
  EXPECT_EQ(applescript.rfind("do shell script \"case \\\"$(/usr/bin/osascript", 0), 0u);
  // Both layers on one path: the shell's '\'' has its backslash doubled here, and the path's own
  // double quote gains one.
  EXPECT_NE(applescript.find("'/tmp/new'\\\\''1\\\"\\\\'"), std::string::npos);
}

// The number of replacements matters: a truncated but valid start counts once, while each byte of
// a surrogate or overlong form counts separately. The quote after a truncated sequence must
// survive, not be swallowed with it.
TEST(ScriptAdministrateur, InvalidUtf8BecomesReplacementCharacters) {
  struct Cas {
    std::string commande, litteral;
  };
  const Cas cas[] = {
      {"\xc3\xa9", "\xc3\xa9"},  // é stays
      {"a\xff"
       "b",
       "a\xef\xbf\xbd"
       "b"},                                                     // stray byte
      {"\xe2\x82", "\xef\xbf\xbd"},                              // truncated sequence: one replacement
      {"\xe2\x82'", "\xef\xbf\xbd'"},                            // cut short by a quote
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // surrogate
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},                  // four bytes
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                  // overlong
  };
  for (const auto& c : cas) {
    EXPECT_EQ(script_administrateur_macos(c.commande),
              "do shell script \"" + c.litteral + "\" with administrator privileges");
  }
}

}  // namespace
}  // namespace orvane::systeme
