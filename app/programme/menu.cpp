/*
 * Builds the menu bar and the contents of the About panel that the shell displays. Two kinds of
 * items go in: standard ones, which name an action for the shell, and custom ones, which carry an
 * id for the menu handler. Labels are chosen by t while the bar is being built, so they keep the
 * language of that moment. The About callbacks run later and read the program through their own
 * copy of p.
 */
#include "programme/menu.hpp"

#include <string>

#include "constantes/constantes.hpp"
#include "shell/langue.hpp"
#include "programme/liens.hpp"
#include "programme/notifications.hpp"
#include "programme/site.hpp"

namespace orvane::programme {

namespace {

using shell::ActionStandard;
using shell::EntreeStandard;
using shell::Separateur;

// A custom item: its activations reach the menu handler with its id. An
// accelerator that does not parse leaves the item without a shortcut.
shell::EntreePersonnalisee entree(std::string id, std::string_view francais, std::string_view anglais,
                                  std::string_view raccourci) {
  // Only the label depends on the language. The id is the same in both, since the menu handler
  // tells items apart by it: rename one here and the handler must follow.
  return {.id = std::move(id),
          .libelle = std::string(t(francais, anglais)),
          .raccourci = shell::analyser_raccourci(raccourci),
          .active = true};
}

// Standard items have no id and set no shortcut here; the action alone tells the shell what the
// item does.
EntreeStandard standard(ActionStandard action, std::string_view francais, std::string_view anglais) {
  return {.action = action, .libelle = std::string(t(francais, anglais))};
}

// The window's items named as each system names them: the Dock and macOS's
// "Zoom" have no counterpart on a Linux desktop, where the window manager
// says "Réduire" / "Minimize" and "Maximiser" / "Maximize".
#ifdef __APPLE__
constexpr bool sur_mac = true;
#else
// Any build that is not for Apple takes the Linux wording. A constant rather than a preprocessor
// branch in the function below keeps both wordings compiled on every platform.
constexpr bool sur_mac = false;
#endif

// With ActionStandard::minimiser in French, this gives "Placer dans le Dock" on macOS and
// "Réduire" elsewhere; the action itself is the same.
EntreeStandard fenetre(ActionStandard action, std::string_view francais, std::string_view anglais,
                       std::string_view francais_linux, std::string_view anglais_linux) {
  return sur_mac ? standard(action, francais, anglais) : standard(action, francais_linux, anglais_linux);
}

// The texts are fixed when the bar is built, but the permission line is a callback, so it shows
// the decision in force when it is called. The callbacks copy p, so the application and state it
// reaches must outlive them.
shell::APropos a_propos(Programme p) {
  namespace cfg = constantes;
  // The site link passes a null target, which makes aller load the start page without a "vers"
  // pair.
  return {
      .titre = std::string(t("À propos d’Orvane", "About Orvane")),
      .nom = std::string(cfg::nom_produit),
      .version = std::string(cfg::version),
      .description = std::string(t("Le site Orvane dans sa propre fenêtre, sur votre ordinateur.",
                                   "The Orvane site in its own window, on your computer.")),
      .site = origine().href(),
      .libelle_site = origine().host(),
      // The site belongs in the window, as Home opens it.
      .ouvrir_site = [p] { aller(p, nullptr); },
      .licences = std::string(t("Polices de l’accueil : Inter Tight (The Inter Project Authors), Figtree (The "
                                "Figtree Project Authors) et DM Mono (The DM Mono Project Authors), sous SIL "
                                "Open Font License 1.1.",
                                "Welcome page fonts: Inter Tight (The Inter Project Authors), Figtree (The "
                                "Figtree Project Authors) and DM Mono (The DM Mono Project Authors), under the "
                                "SIL Open Font License 1.1.")) +
                  "\nhttps://openfontlicense.org",
      .permission = [p] { return ligne_notifications(p); },
  };
}

}  // namespace

// The return type leaves room for an error, but this body has no failing path of its own: it
// returns a complete bar.
shell::Resultat<shell::BarreDeMenus> menu(Programme p) {
  // The title is the product's name, the same in both languages, so it skips t. The About item
  // holds only the action; the panel's contents travel separately, in the bar's a_propos field.
  shell::SousMenu application{
      .titre = "Orvane",
      .entrees = {standard(ActionStandard::a_propos, "À propos d’Orvane", "About Orvane"), Separateur{},
                  standard(ActionStandard::masquer, "Masquer Orvane", "Hide Orvane"),
                  standard(ActionStandard::masquer_les_autres, "Masquer les autres", "Hide Others"),
                  standard(ActionStandard::tout_afficher, "Tout afficher", "Show All"), Separateur{},
                  standard(ActionStandard::imprimer, "Imprimer…", "Print…"), Separateur{},
                  standard(ActionStandard::quitter, "Quitter Orvane", "Quit Orvane")}};

  // Shift keeps this shortcut apart from the usual CmdOrCtrl+V of Paste.
  shell::SousMenu compte{.titre = std::string(t("Compte", "Account")),
                         .entrees = {entree("coller-lien", "Coller mon lien de connexion",
                                            "Paste My Sign-in Link", "CmdOrCtrl+Shift+V")}};

  // Every item here is a standard action, so none of them reaches the menu handler with an id.
  shell::SousMenu edition{
      .titre = std::string(t("Édition", "Edit")),
      .entrees = {standard(ActionStandard::annuler, "Annuler", "Undo"),
                  standard(ActionStandard::retablir, "Rétablir", "Redo"), Separateur{},
                  standard(ActionStandard::couper, "Couper", "Cut"),
                  standard(ActionStandard::copier, "Copier", "Copy"),
                  standard(ActionStandard::coller, "Coller", "Paste"),
                  standard(ActionStandard::tout_selectionner, "Tout sélectionner", "Select All"), Separateur{},
                  standard(ActionStandard::rechercher, "Rechercher…", "Find…"),
                  standard(ActionStandard::rechercher_suivant, "Rechercher le suivant", "Find Next"),
                  standard(ActionStandard::rechercher_precedent, "Rechercher le précédent", "Find Previous")}};

  // Full screen is the one standard action in this menu; the others are custom ids. Zoom In is
  // bound to "=", the key that also bears "+" on a US keyboard, and "+" already separates the
  // parts of a shortcut.
  shell::SousMenu presentation{
      .titre = std::string(t("Présentation", "View")),
      .entrees = {entree("accueil", "Accueil", "Home", "CmdOrCtrl+Shift+H"),
                  entree("recharger", "Recharger la page", "Reload Page", "CmdOrCtrl+R"), Separateur{},
                  entree("precedent", "Page précédente", "Back", "CmdOrCtrl+["),
                  entree("suivant", "Page suivante", "Forward", "CmdOrCtrl+]"), Separateur{},
                  entree("plus-grand", "Agrandir le texte", "Zoom In", "CmdOrCtrl+="),
                  entree("plus-petit", "Réduire le texte", "Zoom Out", "CmdOrCtrl+-"),
                  entree("taille-normale", "Taille réelle", "Actual Size", "CmdOrCtrl+0"), Separateur{},
                  fenetre(ActionStandard::plein_ecran, "Plein écran", "Enter Full Screen", "Plein écran",
                          "Full Screen")}};

  // Close reads the same on each system and so uses standard directly, while the other two need a
  // wording per platform.
  shell::SousMenu fenetres{
      .titre = std::string(t("Fenêtre", "Window")),
      .entrees = {fenetre(ActionStandard::minimiser, "Placer dans le Dock", "Minimize", "Réduire", "Minimize"),
                  fenetre(ActionStandard::zoom, "Réduire/agrandir", "Zoom", "Maximiser/restaurer",
                          "Maximize/Restore"),
                  Separateur{}, standard(ActionStandard::fermer, "Fermer", "Close")}};

  // The five submenus are moved from here, so nothing may read them afterwards.
  return shell::BarreDeMenus{.sous_menus = {std::move(application), std::move(compte), std::move(edition),
                                            std::move(presentation), std::move(fenetres)},
                             .a_propos = a_propos(p)};
}

}  // namespace orvane::programme
