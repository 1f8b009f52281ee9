#include "src/telechargements.hpp"

#include <system_error>
#include <utility>

#include "src/etat.hpp"

namespace orvane {

shell::GestionnaireTelechargement gestionnaire_telechargement(shell::Application& app, Montrer montrer) {
  shell::GestionnaireTelechargement gestionnaire;
  gestionnaire.demande = [&app](shell::Fenetre&, shell::TelechargementDemande& demande) {
    *app.etat<Etat>().destination_du_telechargement.verrouiller() = demande.destination;
    return true;
  };
  // The destination recorded at the request is the one shown, not the path
  // the shell reports at the end.
  gestionnaire.termine = [&app, montrer = std::move(montrer)](shell::Fenetre&,
                                                              const shell::TelechargementTermine& fin) {
    auto destination = app.etat<Etat>().destination_du_telechargement.verrouiller();
    const auto chemin = std::exchange(*destination, std::nullopt);
    if (!chemin || !fin.reussi) return;
    std::error_code erreur;
    if (!std::filesystem::exists(*chemin, erreur)) return;
    const std::filesystem::path canonique = std::filesystem::canonical(*chemin, erreur);
    if (erreur) return;
    montrer(canonique);
  };
  return gestionnaire;
}

}  // namespace orvane
