#include "programme/preparation.hpp"

#include <memory>

#include "programme/accueil.hpp"
#include "programme/badge.hpp"
#include "programme/commandes.hpp"
#include "programme/liens.hpp"
#include "programme/menu.hpp"
#include "programme/navigation.hpp"
#include "programme/notifications.hpp"
#include "programme/scripts.hpp"
#include "programme/site.hpp"
#include "programme/telechargements.hpp"
#include "programme/flux_maj.hpp"

namespace orvane::programme {

namespace {

// The start page's background: no white flash before it paints.
constexpr shell::Couleur fond{.r = 0x0A, .g = 0x0D, .b = 0x14, .a = 0xFF};

// The main window: maximised on the start page, dark before the first paint,
// with the page script and the web-view handlers attached.
shell::DescriptionFenetre description_fenetre_principale(Programme p,
                                                         const std::shared_ptr<Accueil>& accueil) {
  shell::DescriptionFenetre description{
      .label = "main",
      .titre = "Orvane",
      .adresse = adresse_de_depart().href(),
      .taille_interieure = {.largeur = 1280, .hauteur = 860},
      .taille_minimale = {.largeur = 380, .hauteur = 560},
      .maximisee = true,
      .fond_fenetre = fond,
      .fond_vue = fond,
      .scripts_initiaux = {{.source = script_initial(), .cadre_principal_seulement = true, .monde = {}}},
      .canaux = {},
      .filtre_navigation = {},
      .nouvelle_fenetre = {},
      .afficher_page = {},
      .chargement_page = {},
      .telechargement = gestionnaire_telechargement(p),
      .permissions = {},
  };
  attacher_navigation(p, description);
  attacher_permissions(p, description);
  attacher_badge(p, description);
  description.chargement_page = [accueil, suite = std::move(description.chargement_page)](
                                    shell::Fenetre& fenetre, const url::Url& page,
                                    shell::PhaseChargement phase) {
    accueil->noter_page(page);
    if (suite) suite(fenetre, page, phase);
  };
  return description;
}

}  // namespace

shell::Resultat<> preparer(Programme p) {
  // Before the first page: it sees the remembered decisions at once.
  charger_notifications(p);
  auto accueil = std::make_shared<Accueil>();
  auto fenetre = p.app.creer_fenetre(description_fenetre_principale(p, accueil));
  if (!fenetre) return fenetre.erreur();

  // Installed only once complete: never a half-built menu bar.
  auto barre = menu(p);
  if (!barre) return barre.erreur();
  if (auto installe = p.app.installer_menu(barre.valeur()); !installe) return installe;

  p.app.ajouter_gestionnaire_menu([p](shell::Application&, const std::string& id) { commande_du_menu(p, id); });
  p.app.enregistrer_liens([p](shell::Application&, const std::vector<url::Url>& liens) { ouvrir_liens(p, liens); });
  // The welcome page is read before the update question covers it.
  chercher_une_mise_a_jour(
      p, [accueil](std::function<void()> poser) { accueil->apres_son_depart(std::move(poser)); });
  return {};
}

}  // namespace orvane::programme
