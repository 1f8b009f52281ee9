/*
 * Builds the application's menu bar as plain data, in the language that t selects when menu runs.
 * Two helpers make the items: entree for custom ones, which carry an id and a shortcut, and
 * standard for those that name a predefined action. The five submenus are assembled separately,
 * then moved into the bar, and nothing is installed here: the caller gets the value and passes it
 * on. A label does not follow a later change of language unless the menu is built again.
 */
#include "src/menu.hpp"

#include <string>

#include "src/langue.hpp"

namespace orvane {

namespace {

using shell::ActionStandard;
using shell::EntreeStandard;
using shell::Separateur;

// A custom item: its activations reach the menu handler with its id. An
// accelerator that does not parse leaves the item without a shortcut.
shell::EntreePersonnalisee entree(std::string id, std::string_view francais, std::string_view anglais,
                                  std::string_view raccourci) {
  // The chosen text is copied into a string, so the item does not depend on the views passed in.
  return {.id = std::move(id),
          .libelle = std::string(t(francais, anglais)),
          .raccourci = shell::analyser_raccourci(raccourci),
          .active = true};
}

// Carries an action instead of an id, and sets no shortcut of its own.
EntreeStandard standard(ActionStandard action, std::string_view francais, std::string_view anglais) {
  return {.action = action, .libelle = std::string(t(francais, anglais))};
}

}  // namespace

// Has no failing path of its own. Each custom id occurs once in the bar, so an id is enough to
// tell which item was activated; renaming one means changing whatever compares against it.
shell::Resultat<shell::BarreDeMenus> menu(shell::Application&) {
  shell::SousMenu application{
      .titre = "Orvane",
      .entrees = {standard(ActionStandard::a_propos, "À propos de Orvane", "About Orvane"), Separateur{},
                  standard(ActionStandard::masquer, "Masquer Orvane", "Hide Orvane"),
                  standard(ActionStandard::masquer_les_autres, "Masquer les autres", "Hide Others"),
                  standard(ActionStandard::tout_afficher, "Tout afficher", "Show All"), Separateur{},
                  standard(ActionStandard::quitter, "Quitter Orvane", "Quit Orvane")}};

  shell::SousMenu compte{.titre = std::string(t("Compte", "Account")),
                         .entrees = {entree("coller-lien", "Coller mon lien de connexion",
                                            "Paste My Sign-in Link", "CmdOrCtrl+Shift+V")}};

  shell::SousMenu edition{
      .titre = std::string(t("Édition", "Edit")),
      .entrees = {standard(ActionStandard::annuler, "Annuler", "Undo"),
                  standard(ActionStandard::retablir, "Rétablir", "Redo"), Separateur{},
                  standard(ActionStandard::couper, "Couper", "Cut"),
                  standard(ActionStandard::copier, "Copier", "Copy"),
                  standard(ActionStandard::coller, "Coller", "Paste"),
                  standard(ActionStandard::tout_selectionner, "Tout sélectionner", "Select All")}};

  // Zoom In is bound to "=" because "+" already joins the parts of an accelerator.
  shell::SousMenu presentation{
      .titre = std::string(t("Présentation", "View")),
      .entrees = {entree("accueil", "Accueil", "Home", "CmdOrCtrl+Shift+H"),
                  entree("recharger", "Recharger la page", "Reload Page", "CmdOrCtrl+R"), Separateur{},
                  entree("precedent", "Page précédente", "Back", "CmdOrCtrl+["),
                  entree("suivant", "Page suivante", "Forward", "CmdOrCtrl+]"), Separateur{},
                  entree("plus-grand", "Agrandir le texte", "Zoom In", "CmdOrCtrl+="),
                  entree("plus-petit", "Réduire le texte", "Zoom Out", "CmdOrCtrl+-"),
                  entree("taille-normale", "Taille réelle", "Actual Size", "CmdOrCtrl+0"), Separateur{},
                  standard(ActionStandard::plein_ecran, "Plein écran", "Enter Full Screen")}};

  // The labels follow the usual macOS wording in each language, not a literal translation, hence
  // "Placer dans le Dock" beside "Minimize".
  shell::SousMenu fenetre{.titre = std::string(t("Fenêtre", "Window")),
                          .entrees = {standard(ActionStandard::minimiser, "Placer dans le Dock", "Minimize"),
                                      standard(ActionStandard::zoom, "Réduire/agrandir", "Zoom"),
                                      Separateur{}, standard(ActionStandard::fermer, "Fermer", "Close")}};

  // The list order is the order of the submenus in the bar.
  return shell::BarreDeMenus{.sous_menus = {std::move(application), std::move(compte), std::move(edition),
                                            std::move(presentation), std::move(fenetre)}};
}

}  // namespace orvane
