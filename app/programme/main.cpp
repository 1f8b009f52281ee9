// Start-up: the program's state, then the shell's services and hooks over it,
// build the context, then give the main thread to the event loop.

#include "actifs/serveur.hpp"
#include "constantes/constantes.hpp"
#include "programme/demarrage.hpp"
#include "programme/dialogues.hpp"
#include "programme/etat.hpp"
#include "programme/flux_maj.hpp"
#include "programme/version.hpp"
#include "shell/plateforme.hpp"
#include "shell/services.hpp"

int main(int argc, char** argv) {
  using namespace orvane;
  using namespace orvane::programme;
  if (version_demandee(argc, argv)) return afficher_version();
  // The program's state, with its initial values, outlives the application.
  Etat etat;
  shell::DescriptionApplication description =
      decrire_application({service_dialogues(etat), shell::service_liens_profonds(), service_mise_a_jour()}, etat);
  config::Contexte contexte = construire_contexte_sur_grande_pile();
  description.serveur_local = actifs::serveur_local(std::string(constantes::origine_du_site));
  auto application = shell::construire_application(std::move(description), std::move(contexte), argc, argv);
  if (!application) echec_du_demarrage(application.erreur());
  return application.valeur()->executer();
}
