/*
 * Builds, as text, the shell command that replaces the application and the AppleScript line that
 * runs it; nothing is executed here. Quoting happens in two layers: paths become shell words
 * first, then the whole command becomes an AppleScript literal.
 */
#include "systeme/macos/commande_administrateur.hpp"

#include "commun/utf8.hpp"

namespace orvane::systeme {

const std::string_view script_echange_macos =
    "function run(argv) {\n"
    "  ObjC.import('stdio');\n"
    "  return $.renamex_np(argv[0], argv[1], 2) === 0 ? 'swapped' : 'failed';\n"
    "}";

std::string mot_shell(const std::filesystem::path& chemin) {
  std::string mot = "'";
  for (char c : chemin.native()) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and reopens them: l'app becomes 'l'\''app'.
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

std::string commande_administrateur(std::string_view echangeur, const std::filesystem::path& nouvelle,
                                    const std::filesystem::path& application,
                                    const std::filesystem::path& sauvegarde) {
  // The paths are quoted here, but echangeur is inserted as it is and must already be valid shell
  // text.
  const std::string nouv = mot_shell(nouvelle), app = mot_shell(application), sauv = mot_shell(sauvegarde);
  std::string commande = "case \"$(";
  commande.append(echangeur).append(" ").append(nouv).append(" ").append(app);
  // After a successful swap, the path of the new version holds the old one, so that is what rm
  // deletes.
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
  for (char c : utf8_repare(commande)) {
    // Escapes the shell layer's own characters: '\'' becomes '\\''.
    if (c == '\\' || c == '"') litteral += '\\';
    litteral += c;
  }
  litteral += '"';
  return "do shell script " + litteral + " with administrator privileges";
}

}  // namespace orvane::systeme
