/*
 * Settles whether the site may show desktop notifications and keeps that decision in step between
 * the program's state, the permissions file and the engine. charger_notifications has to run
 * first, as it fills the state the other functions consult. A request with no decision yet is
 * queued behind a single question; its answer goes through decider_notifications, as do the
 * buttons in About, and then releases the queue.
 */
#include "programme/notifications.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "programme/dialogues.hpp"
#include "programme/etat.hpp"
#include "programme/site.hpp"
#include "shell/langue.hpp"

namespace orvane::programme {

namespace {

// This is the key under which the site's decision is stored and looked up. It must stay in
// serialised form: the file reader rejects a whole file over one key written otherwise.
std::string origine_du_site() {
  return origine().origin().serialize();
}

// The engine learns the decisions as two lists of origins.
void regler_moteur(Programme p, const Decisions& decisions) {
  // Both lists are rebuilt from the full map on each call. After a revocation the site's origin
  // moves from the first list to the second; an origin without a decision is in neither.
  std::vector<std::string> autorisees, refusees;
  for (const auto& [origine, decision] : decisions) {
    (decision == Decision::autorisee ? autorisees : refusees).push_back(origine);
  }
  p.app.regler_notifications(std::move(autorisees), std::move(refusees));
}

shell::Question question() {
  const std::string hote = origine().host();
  return {.titre = std::string(t("Autoriser les notifications\u00a0?", "Allow notifications?")),
          .message = std::string(t("Le site ", "The site ")) + hote +
                     std::string(t(" souhaite vous envoyer des notifications sur le bureau. Vous pourrez changer "
                                   "d’avis dans «\u00a0À propos d’Orvane\u00a0».",
                                   " would like to send you desktop notifications. You can change your mind "
                                   "in “About Orvane”.")),
          .genre = shell::GenreDialogue::information,
          .bouton_oui = std::string(t("Autoriser", "Allow")),
          // A refusal is kept: the button says so, as the system's own question does.
          .bouton_non = std::string(t("Ne pas autoriser", "Don’t Allow"))};
}

// Every request waiting for the question gets its answer; a question that
// could not be shown denies them and keeps nothing, so a later request asks
// again.
void repondre_a_tous(Programme p, std::optional<bool> reponse) {
  // The decision is recorded before any callback runs, so a page that reacts to its answer by
  // asking again finds it already settled.
  if (reponse) decider_notifications(p, *reponse ? Decision::autorisee : Decision::refusee);
  auto& notifications = p.etat.notifications;
  // Lowered before the callbacks run, and the loop walks a list already detached from the state. A
  // callback that leads to a new request can therefore append to en_attente without disturbing the
  // loop.
  notifications.question_posee = false;
  // An answer may bring a new request: it waits for a question of its own.
  for (auto& repondre : std::exchange(notifications.en_attente, {})) repondre(reponse.value_or(false));
}

}  // namespace

// Origins compare by scheme, host and port, so the same host under another scheme or port is
// refused.
bool peut_demander_notifications(const url::Url& adresse) {
  return adresse.origin() == origine().origin();
}

// Past the first test the address has the site's own origin, so the site's key is the right one to
// look up. A missing entry gives a_demander, the only result that leads to a question.
shell::EtatPermission etat_des_notifications(const Decisions& decisions, const url::Url& adresse) {
  if (!peut_demander_notifications(adresse)) return shell::EtatPermission::refusee;
  auto it = decisions.find(origine_du_site());
  if (it == decisions.end()) return shell::EtatPermission::a_demander;
  return it->second == Decision::autorisee ? shell::EtatPermission::accordee : shell::EtatPermission::refusee;
}

void charger_notifications(Programme p) {
  // Without a data folder the decisions last for this run only.
  const std::filesystem::path dossier = p.app.dossier_des_donnees();
  // An empty folder must give an empty path: joining it would yield plain "permissions.json", a
  // file in the working directory.
  const std::filesystem::path fichier = dossier.empty() ? dossier : dossier / nom_fichier_permissions;
  Decisions decisions = fichier.empty() ? Decisions{} : lire_decisions(fichier);
  // The engine is told first because the map is moved into the state just below.
  regler_moteur(p, decisions);
  auto& notifications = p.etat.notifications;
  notifications.fichier = fichier;
  notifications.decisions = std::move(decisions);
}

void demande_permission(Programme p, const shell::DemandePermission& demande,
                        std::function<void(bool)> repondre) {
  if (demande.genre != shell::GenrePermission::notifications) return repondre(false);
  auto& notifications = p.etat.notifications;
  switch (etat_des_notifications(notifications.decisions, demande.adresse)) {
    case shell::EtatPermission::accordee:
      return repondre(true);
    case shell::EtatPermission::refusee:
      return repondre(false);
    case shell::EtatPermission::a_demander:
      break;
  }
  // Queued before the flag is tested, so a request made during a question shares its answer: three
  // requests before the reply mean one question and three callbacks.
  notifications.en_attente.push_back(std::move(repondre));
  if (notifications.question_posee) return;
  // Raised before demander is called: if the reply came within that call, raising it afterwards
  // would leave it stuck and later requests would wait for a question never shown.
  notifications.question_posee = true;
  demander(p, question(), [p](std::optional<bool> reponse) { repondre_a_tous(p, reponse); });
}

// An undecided site counts as not permitted, and no question is asked from here.
bool notification_permise(Programme p, const shell::NotificationPage& notification) {
  auto& notifications = p.etat.notifications;
  return etat_des_notifications(notifications.decisions, notification.page) == shell::EtatPermission::accordee;
}

// The decision is kept for this run even when the file cannot be written.
void decider_notifications(Programme p, Decision decision) {
  auto& notifications = p.etat.notifications;
  // Replaces an earlier answer or adds the first one, which lets About reverse a choice.
  notifications.decisions[origine_du_site()] = decision;
  if (!notifications.fichier.empty()) {
    if (auto erreur = enregistrer_decisions(notifications.fichier, notifications.decisions)) {
      std::fprintf(stderr, "permissions: écriture impossible: %s\n", erreur.message().c_str());
    }
  }
  regler_moteur(p, notifications.decisions);
}

std::optional<shell::LigneAPropos> ligne_notifications(Programme p) {
  std::optional<Decision> decision;
  const Decisions& decisions = p.etat.notifications.decisions;
  if (auto it = decisions.find(origine_du_site()); it != decisions.end()) decision = it->second;
  // There is no button before the first answer: the question is left for the site to raise.
  if (!decision) {
    return shell::LigneAPropos{.texte = std::string(t("Notifications du site\u00a0: jamais demandées",
                                                      "Site notifications: never asked")),
                               .bouton = {},
                               .action = {}};
  }
  // Revoking stores a refusal rather than erasing the entry, so the site does not get to ask
  // again.
  if (*decision == Decision::autorisee) {
    return shell::LigneAPropos{
        .texte = std::string(t("Notifications du site\u00a0: autorisées", "Site notifications: allowed")),
        .bouton = std::string(t("Retirer l’autorisation", "Revoke")),
        .action = [p] { decider_notifications(p, Decision::refusee); }};
  }
  return shell::LigneAPropos{
      .texte = std::string(t("Notifications du site\u00a0: refusées", "Site notifications: not allowed")),
      .bouton = std::string(t("Autoriser", "Allow")),
      .action = [p] { decider_notifications(p, Decision::autorisee); }};
}

void attacher_permissions(Programme p, shell::DescriptionFenetre& description) {
  description.permissions = {
      .demande = [p](shell::Fenetre&, const shell::DemandePermission& demande,
                        std::function<void(bool)> repondre) { demande_permission(p, demande, std::move(repondre)); },
      .etat =
          [p](const shell::DemandePermission& demande) {
            // Same rule as in demande_permission, so a page that looks up its state learns what a
            // request would get.
            if (demande.genre != shell::GenrePermission::notifications) return shell::EtatPermission::refusee;
            return etat_des_notifications(p.etat.notifications.decisions, demande.adresse);
          },
      .notification = [p](shell::Fenetre&,
                             const shell::NotificationPage& notification) { return notification_permise(p, notification); },
  };
}

}  // namespace orvane::programme
