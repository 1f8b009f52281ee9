/*
 * Builds the description from which the shell starts the application, and constructs the context
 * on a thread with a larger stack. A failure in the context, the thread or the application ends in
 * fatal.
 */
#include "programme/demarrage.hpp"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "commun/fatal.hpp"
#include "programme/etat.hpp"
#include "programme/evenements.hpp"
#include "programme/preparation.hpp"
#include "systeme/fil.hpp"

namespace orvane::programme {

namespace {

constexpr std::size_t pile_de_construction = 8 * 1024 * 1024;

}  // namespace

void sur_grande_pile(std::function<void()> travail) {
  if (!systeme::executer_sur_pile(pile_de_construction, travail))
    fatal("unable to create thread with 8MiB stack");
}

shell::DescriptionApplication decrire_application(std::vector<shell::Service> services, Etat& etat) {
  shell::DescriptionApplication description;
  description.services = std::move(services);
  description.preparation = [&etat](shell::Application& app) { return preparer({app, etat}); };
  description.evenement_fenetre = gestionnaire_evenements(etat);
  return description;
}

config::Contexte construire_contexte_sur_grande_pile() {
  // The other thread writes both variables and this one reads them without a lock, which holds
  // because sur_grande_pile returns only once the work is done.
  std::optional<config::Contexte> contexte;
  std::string cause;
  sur_grande_pile([&] {
    try {
      contexte = config::construire_contexte();
    } catch (const std::exception& e) {
      // Only the text crosses back, not the exception, so that fatal reports the cause from the
      // calling thread.
      cause = e.what();
    }
  });
  if (!contexte) fatal("Orvane n'a pas pu démarrer: " + cause);
  return std::move(*contexte);
}

void echec_du_demarrage(const shell::Erreur& erreur) {
  fatal("Orvane n'a pas pu démarrer: " + erreur.cause);
}

}  // namespace orvane::programme
