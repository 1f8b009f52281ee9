#include "update/service.hpp"

#include "update/reglages.hpp"

namespace orvane::maj {

shell::Service service_mise_a_jour() {
  return shell::Service{
      .nom = "updater",
      .initialiser = [](shell::Application& app) -> shell::Resultat<> {
        auto lus = reglages_du_contexte(app.contexte());
        if (!lus) return shell::Erreur{"réglages de mise à jour: " + lus.erreur().message};
        return {};
      },
  };
}

}  // namespace orvane::maj
