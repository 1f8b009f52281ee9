/*
 * Sorts the window's events: inputs raise a counter in Etat, a lost web process may reload the
 * page, and focus changes and close requests share one handler built along with the closure.
 */
#include "programme/evenements.hpp"

#include <utility>

#include "programme/etat.hpp"
#include "programme/scripts.hpp"

namespace orvane::programme {

namespace {

void relancer_apres_perte(Etat& etat, shell::Fenetre& fenetre, systeme::Instant maintenant) {
  auto& derniere = etat.relance_apres_perte;
  // A loss 4 seconds after the last reload is ignored, one at 12 seconds reloads. An ignored loss
  // does not move the recorded instant, so repeated losses cannot prolong the wait.
  if (derniere && maintenant - *derniere < intervalle_des_relances) return;
  derniere = maintenant;
  fenetre.recharger().ignorer();
}

}  // namespace

shell::GestionnaireEvenementFenetre gestionnaire_evenements(Etat& etat, systeme::Horloge horloge) {
  return [&etat, horloge, focus = gestionnaire_focus(etat, horloge)](
             shell::Application& app, shell::Fenetre& fenetre, shell::EvenementFenetre evenement) {
    switch (evenement) {
      case shell::EvenementFenetre::entree:
        ++etat.gestes;
        return;
      case shell::EvenementFenetre::processus_perdu:
        relancer_apres_perte(etat, fenetre, horloge());
        return;
      case shell::EvenementFenetre::focus_gagne:
      case shell::EvenementFenetre::focus_perdu:
      case shell::EvenementFenetre::fermeture_demandee:
        focus(app, fenetre, evenement);
        return;
    }
  };
}

}  // namespace orvane::programme
