#pragma once
// The menu bar as a platform-neutral model: the program builds it, the
// backend renders it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvane::shell {

// The platform's predefined items: they carry out their action themselves.
enum class ActionStandard {
  a_propos,
  masquer,
  masquer_les_autres,
  tout_afficher,
  quitter,
  annuler,
  retablir,
  couper,
  copier,
  coller,
  tout_selectionner,
  rechercher,
  rechercher_suivant,
  rechercher_precedent,
  imprimer,
  plein_ecran,
  minimiser,
  zoom,
  fermer,
};

// A parsed accelerator such as "CmdOrCtrl+Shift+V".
struct Raccourci {
  bool cmd_ou_ctrl = false;  // Command on macOS, Control elsewhere
  bool majuscule = false;    // Shift
  bool option = false;       // Alt / Option
  std::string touche;        // "V", "[", "=", "0", ...
  friend bool operator==(const Raccourci&, const Raccourci&) = default;
};

// Parses the shell's accelerator syntax; nullopt when it does not parse.
std::optional<Raccourci> analyser_raccourci(std::string_view texte);

struct Separateur {
  friend bool operator==(const Separateur&, const Separateur&) = default;
};

struct EntreeStandard {
  ActionStandard action;
  std::string libelle;
  friend bool operator==(const EntreeStandard&, const EntreeStandard&) = default;
};

struct EntreePersonnalisee {
  std::string id;
  std::string libelle;
  std::optional<Raccourci> raccourci;
  bool active = true;
  friend bool operator==(const EntreePersonnalisee&, const EntreePersonnalisee&) = default;
};

using EntreeMenu = std::variant<EntreeStandard, EntreePersonnalisee, Separateur>;

struct SousMenu {
  std::string titre;
  std::vector<EntreeMenu> entrees;
};

// A line About shows under the details, with a button that changes what it
// says (the button's action runs on the main thread).
struct LigneAPropos {
  std::string texte;
  std::string bouton;  // no button when empty
  std::function<void()> action;
};

// What the About item shows, in the interface language.
struct APropos {
  std::string titre;
  std::string nom;
  std::string version;
  std::string description;
  std::string site;  // an address
  std::string libelle_site;
  // Follows the site's link (on the main thread); without it the link goes
  // to the desktop's browser.
  std::function<void()> ouvrir_site;
  std::string licences;  // of what the program ships (the fonts)
  // Read each time About opens and after its button was used.
  std::function<std::optional<LigneAPropos>()> permission;
};

struct BarreDeMenus {
  std::vector<SousMenu> sous_menus;
  APropos a_propos;
};

}  // namespace orvane::shell
