/*
 * Splits an accelerator at its plus signs: modifiers first, in any order and case-sensitive, then
 * the key.
 */
#include "shell/menu.hpp"

namespace orvane::shell {

std::optional<Raccourci> analyser_raccourci(std::string_view texte) {
  Raccourci r;
  while (true) {
    std::size_t plus = texte.find('+', 1);  // a lone "+" is a key
    std::string_view partie = texte.substr(0, plus);
    if (plus == std::string_view::npos) {
      // "Shift+" ends here with nothing left and fails, whereas "Shift++" leaves "+", which is the
      // key.
      if (partie.empty()) return std::nullopt;
      r.touche = std::string(partie);
      return r;
    }
    if (partie == "CmdOrCtrl" || partie == "CommandOrControl") r.cmd_ou_ctrl = true;
    else if (partie == "Shift") r.majuscule = true;
    else if (partie == "Alt" || partie == "Option") r.option = true;
    else return std::nullopt;
    texte = texte.substr(plus + 1);
  }
}

}  // namespace orvane::shell
