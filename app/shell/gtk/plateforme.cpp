/*
 * Builds the GTK application from its description, then initialises its services in their listed
 * order, stopping at the first that fails.
 */
#include "shell/plateforme.hpp"

#include "shell/gtk/application_gtk.hpp"

namespace orvane::shell {

Resultat<std::unique_ptr<ApplicationPlateforme>> construire_application(DescriptionApplication description,
                                                                        config::Contexte contexte, int argc,
                                                                        char** argv) {
  if (!g_application_id_is_valid(contexte.identifiant.c_str())) {
    return Erreur{"identifiant d'application invalide: " + contexte.identifiant};
  }
  // Copied first, because the description is moved into the application on the next statement.
  std::vector<Service> services = description.services;
  auto application =
      std::make_unique<gtk::ApplicationGtk>(std::move(description), std::move(contexte), argc, argv);
  for (const Service& service : services) {
    if (!service.initialiser) continue;
    if (auto resultat = service.initialiser(*application); !resultat) {
      // Returning here also destroys the application built above, so the caller gets either a
      // fully initialised one or an error.
      return Erreur{"service " + service.nom + ": " + resultat.erreur().cause};
    }
  }
  return std::unique_ptr<ApplicationPlateforme>(std::move(application));
}

}  // namespace orvane::shell
