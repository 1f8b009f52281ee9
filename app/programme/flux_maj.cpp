/*
 * Takes an update from the search to the restart, changing threads between stages. The search runs
 * as a background task, its result comes back to the main thread for the question, and a yes
 * starts a second task that downloads, installs and restarts. What was found travels in one
 * shared, constant Trouvee. A stage that fails simply ends the chain.
 */
#include "programme/flux_maj.hpp"

#include <memory>
#include <utility>

#include "config/contexte.hpp"
#include "maj/actualiseur.hpp"
#include "maj/installation.hpp"
#include "maj/telechargement.hpp"
#include "programme/dialogues.hpp"
#include "shell/langue.hpp"
#include "systeme/executable.hpp"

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

namespace {

// The found update with what installs it, carried from one thread to the next.
struct Trouvee {
  maj::Actualiseur actualiseur;
  maj::MiseAJour mise_a_jour;
};

// On a worker thread, after the member's yes.
void installer(Programme p, const Trouvee& trouvee) {
  // Both callbacks are left empty: no progress is followed here.
  auto archive = maj::telecharger(trouvee.mise_a_jour, trouvee.actualiseur, {}, {});
  if (!archive) return;
  if (!maj::installer(trouvee.mise_a_jour, trouvee.actualiseur, archive.valeur())) return;
  // Reached only when the download and the installation have both succeeded; otherwise the running
  // program carries on.
  p.app.redemarrer();
}

// On the main thread.
void poser_la_question(Programme p, std::shared_ptr<const Trouvee> trouvee) {
  demander(p, question_de_mise_a_jour(trouvee->mise_a_jour), [p, trouvee](std::optional<bool> oui) {
    // Both lambdas hold the shared pointer by value, which keeps the update alive until the answer
    // has come and the task has finished.
    if (oui.value_or(false)) p.app.lancer_tache([p, trouvee] { installer(p, *trouvee); });
  });
}

}  // namespace

void chercher_une_mise_a_jour(Programme p, AvantLaQuestion avant_la_question) {
  chercher_une_mise_a_jour(p, systeme::executable_courant(), std::move(avant_la_question));
}

void chercher_une_mise_a_jour(Programme p, const std::optional<std::filesystem::path>& executable,
                              AvantLaQuestion avant_la_question) {
  // The task may outlive this call, so the capture copies executable, which is only a reference
  // here.
  p.app.lancer_tache([p, executable, avant_la_question = std::move(avant_la_question)] {
    // The service checked the settings at start-up.
    const config::Contexte& contexte = p.app.contexte();
    auto actualiseur = maj::construire_actualiseur(contexte.reglages_services.mise_a_jour,
                                                   contexte.version_semver, executable);
    if (!actualiseur) return;
    auto cherchee = maj::chercher(actualiseur.valeur());
    // Two cases end here: the search failed, or it succeeded and found nothing to offer.
    if (!cherchee || !cherchee.valeur()) return;
    // Both values are moved out, so actualiseur and cherchee must not be used below.
    auto trouvee = std::make_shared<const Trouvee>(
        Trouvee{std::move(actualiseur.valeur()), std::move(*cherchee.valeur())});
    p.app.sur_fil_principal([p, trouvee, avant_la_question] {
      if (!avant_la_question) return poser_la_question(p, trouvee);
      // The question waits until avant_la_question calls the function it is given; if it never
      // does, the question is not asked.
      avant_la_question([p, trouvee] { poser_la_question(p, trouvee); });
    });
  });
}

}  // namespace orvane::programme
