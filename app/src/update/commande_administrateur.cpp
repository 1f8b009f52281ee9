/*
 * Composes, without running anything, the text of the step that replaces the application with
 * administrator rights. mot_shell quotes each path, an exchanger command prints the outcome of a
 * swap, and commande_administrateur branches on that word. script_administrateur_macos finally
 * wraps the command in an AppleScript literal, after repairing its UTF-8.
 */
#include "src/update/commande_administrateur.hpp"

#include <cstdint>

namespace orvane::maj {

namespace {

// Replaces each maximal ill-formed subpart of UTF-8 with U+FFFD.
std::string utf8_ou_remplacement(std::string_view octets) {
  std::string texte;
  texte.reserve(octets.size());
  std::size_t i = 0;
  while (i < octets.size()) {
    auto octet = [&](std::size_t k) { return static_cast<std::uint8_t>(octets[k]); };
    const std::uint8_t premier = octet(i);
    if (premier < 0x80) {
      texte += octets[i++];
      continue;
    }
    // A lead byte that matches no range below keeps `suite` at 0 and is replaced alone.
    int suite = 0;
    std::uint8_t bas = 0x80, haut = 0xBF;  // bounds of the second byte
    if (premier >= 0xC2 && premier <= 0xDF) {
      suite = 1;
    } else if (premier >= 0xE0 && premier <= 0xEF) {
      suite = 2;
      // The narrowed bounds exclude overlong forms after E0 and F0, surrogates after ED, and
      // values above U+10FFFF after F4.
      if (premier == 0xE0) bas = 0xA0;
      if (premier == 0xED) haut = 0x9F;
    } else if (premier >= 0xF0 && premier <= 0xF4) {
      suite = 3;
      if (premier == 0xF0) bas = 0x90;
      if (premier == 0xF4) haut = 0x8F;
    }
    std::size_t j = i + 1;
    int lus = 0;
    while (lus < suite && j < octets.size()) {
      const std::uint8_t o = octet(j);
      if (o < (lus == 0 ? bas : 0x80) || o > (lus == 0 ? haut : 0xBF)) break;
      ++j;
      ++lus;
    }
    if (suite > 0 && lus == suite) {
      texte.append(octets.substr(i, j - i));
    } else {
      texte += "\xEF\xBF\xBD";
    }
    // The byte that broke the sequence is read again as a new start: E2 82 41 gives one U+FFFD,
    // then "A".
    i = j;
  }
  return texte;
}

}  // namespace

// The two words returned must match the patterns in commande_administrateur.
const std::string_view script_echange_macos =
    "function run(argv) {\n"
    "  ObjC.import('stdio');\n"
    "  return $.renamex_np(argv[0], argv[1], 2) === 0 ? 'swapped' : 'failed';\n"
    "}";

std::string mot_shell(const std::filesystem::path& chemin) {
  std::string mot = "'";
  for (char c : chemin.native()) {
    // A quote cannot be escaped inside single quotes, so it closes the word, adds an escaped quote
    // and reopens: l'app becomes 'l'\''app'.
    if (c == '\'') {
      mot += "'\\''";
    } else {
      mot += c;
    }
  }
  mot += '\'';
  return mot;
}

std::string echangeur_macos() {
  return "/usr/bin/osascript -l JavaScript -e " + mot_shell(std::string(script_echange_macos));
}

std::string echangeur_auxiliaire(const std::filesystem::path& programme) {
  return mot_shell(programme);
}

std::string commande_administrateur(std::string_view echangeur, const std::filesystem::path& nouvelle,
                                    const std::filesystem::path& application,
                                    const std::filesystem::path& sauvegarde) {
  const std::string nouv = mot_shell(nouvelle), app = mot_shell(application), sauv = mot_shell(sauvegarde);
  // After "swapped" the old application sits at `nouvelle` and is deleted there. After "failed"
  // two moves are tried, and the old one is put back if the second fails. Other output, including
  // none, exits with 1.
  std::string commande = "case \"$(";
  commande.append(echangeur).append(" ").append(nouv).append(" ").append(app);
  commande += " 2>/dev/null)\" in swapped) rm -rf " + nouv;
  commande += ";; failed) mv -f " + app + " " + sauv;
  commande += " && { mv -f " + nouv + " " + app;
  commande += " || { mv -f " + sauv + " " + app;
  commande += "; exit 1; }; } && rm -rf " + sauv;
  commande += ";; *) exit 1;; esac";
  return commande;
}

std::string script_administrateur_macos(std::string_view commande) {
  std::string litteral = "\"";
  for (char c : utf8_ou_remplacement(commande)) {
    // Backslashes and double quotes are escaped for AppleScript, on top of the shell quoting
    // already inside.
    if (c == '\\' || c == '"') litteral += '\\';
    litteral += c;
  }
  litteral += '"';
  return "do shell script " + litteral + " with administrator privileges";
}

}  // namespace orvane::maj
