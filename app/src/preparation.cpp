/*
 * Describes the main window, then sets up the application by creating that window and installing
 * the menu bar, in that order. The first step to fail ends the setup with its error, and a window
 * already created is not closed.
 */
#include "src/preparation.hpp"

#include "src/menu.hpp"
#include "src/site.hpp"

namespace orvane {

namespace {

// Opaque, and given to both the window and its web view, so that neither shows another colour
// before the page paints.
constexpr shell::Couleur fond{.r = 0x0A, .g = 0x0D, .b = 0x14, .a = 0xFF};

}  // namespace

shell::DescriptionFenetre description_fenetre_principale(shell::Application& app, std::string script_initial) {
  (void)app;
  return {
      .label = "main",
      .titre = "Orvane",
      .adresse = adresse_de_depart().href(),
      .taille_interieure = {.largeur = 1280, .hauteur = 860},
      .taille_minimale = {.largeur = 380, .hauteur = 560},
      .maximisee = true,
      .fond_fenetre = fond,
      .fond_vue = fond,
      .scripts_initiaux = {{.source = std::move(script_initial), .cadre_principal_seulement = true}},
      .filtre_navigation = {},
      .nouvelle_fenetre = {},
      .chargement_page = {},
      .telechargement = {},
  };
}

shell::Resultat<> preparer(shell::Application& app) {
  std::string script;
  auto fenetre = app.creer_fenetre(description_fenetre_principale(app, std::move(script)));
  if (!fenetre) return fenetre.erreur();

  auto barre = menu(app);
  if (!barre) return barre.erreur();
  if (auto installe = app.installer_menu(barre.valeur()); !installe) return installe;

  return {};
}

}  // namespace orvane
