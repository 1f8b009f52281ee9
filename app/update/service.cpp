/*
 * Provides the updater's start-up service, whose initialiser either returns the settings error to
 * the shell or moves the parsed settings into managed state.
 */
#include "update/service.hpp"

namespace orvane::maj {

shell::Service service_mise_a_jour() {
  return shell::Service{
      .nom = "updater",
      .initialiser = [](shell::Application& app) -> shell::Resultat<> {
        auto lus = reglages_du_contexte(app.contexte());
        if (!lus) return shell::Erreur{"réglages de mise à jour: " + lus.erreur().message};
        app.etat<EtatMiseAJour>().reglages = std::move(lus.valeur());
        return {};
      },
  };
}

}  // namespace orvane::maj
