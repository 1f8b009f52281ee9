#include "programme/flux_maj.hpp"

#include <future>

#include "config/contexte.hpp"
#include "shell/langue.hpp"
#include "systeme/executable.hpp"
#include "maj/actualiseur.hpp"
#include "maj/installation.hpp"
#include "maj/telechargement.hpp"

namespace orvane::programme {

shell::Service service_mise_a_jour() {
  return shell::Service{
      .nom = "updater",
      .initialiser = [](shell::Application& app) -> shell::Resultat<> {
        auto valides = maj::verifier_reglages(app.contexte().reglages_services.mise_a_jour);
        if (!valides) return shell::Erreur{"réglages de mise à jour: " + valides.erreur().message};
        return {};
      },
  };
}

shell::Question question_de_mise_a_jour(const maj::MiseAJour& m) {
  std::string message(t("La version", "Version"));
  message += " " + m.version + " ";
  message += t("d’Orvane est disponible. L’installer maintenant ? L’application redémarre toute seule.",
               "of Orvane is available. Install it now? The app restarts by itself.");
  return shell::Question{
      .titre = std::string(t("Mise à jour d’Orvane", "Orvane update")),
      .message = std::move(message),
      .genre = shell::GenreDialogue::information,
      .bouton_oui = std::string(t("Mettre à jour", "Update")),
      .bouton_non = std::string(t("Plus tard", "Later")),
  };
}

void chercher_une_mise_a_jour(shell::Application& app, const std::function<void()>& avant_la_question) {
  chercher_une_mise_a_jour(app, systeme::executable_courant(), avant_la_question);
}

void chercher_une_mise_a_jour(shell::Application& app, const std::optional<std::filesystem::path>& executable,
                              const std::function<void()>& avant_la_question) {
  // The service checked the settings at start-up.
  const config::Contexte& contexte = app.contexte();
  auto actualiseur =
      maj::construire_actualiseur(contexte.reglages_services.mise_a_jour, contexte.version_semver, executable);
  if (!actualiseur) return;
  auto trouvee = maj::chercher(actualiseur.valeur());
  if (!trouvee || !trouvee.valeur()) return;
  const maj::MiseAJour& mise_a_jour = *trouvee.valeur();
  if (avant_la_question) avant_la_question();

  std::future<bool> reponse = app.demander(question_de_mise_a_jour(mise_a_jour));
  try {
    if (!reponse.get()) return;
  } catch (const std::future_error&) {
    return;  // the dialog could not be shown
  }
  auto archive = maj::telecharger(mise_a_jour, actualiseur.valeur(), {}, {});
  if (!archive) return;
  if (!maj::installer(mise_a_jour, actualiseur.valeur(), archive.valeur())) return;
  app.redemarrer();
}

}  // namespace orvane::programme
