/*
 * Plays the desktop shell in memory: operations are appended in order to one journal, which the
 * window shares with the application by reference. Background tasks and answers to questions are
 * queued until the test runs them, through derouler or repondre, while clipboard reads and
 * main-thread work run at once. Menu and link handlers are kept, then fired by activer_menu and
 * ouvrir_liens. The test picks failures by setting echec, echec_creation or sortie_refusee, and
 * the operation is recorded before it fails.
 */
#include "support/shell_double.hpp"

#include <sstream>
#include <utility>

namespace orvane::test {

// Only a reference to the journal is kept, so its owner must outlive the window.
FenetreDouble::FenetreDouble(shell::DescriptionFenetre description, std::vector<Operation>& journal)
    : description_(std::move(description)), journal_(journal) {}

shell::Resultat<> FenetreDouble::noter(std::string nom, std::string argument) {
  journal_.push_back({std::move(nom), std::move(argument)});
  if (echec) return shell::Erreur{*echec};
  return {};
}

shell::Resultat<> FenetreDouble::naviguer(const url::Url& adresse) {
  return noter("naviguer", adresse.href());
}
shell::Resultat<> FenetreDouble::recharger() {
  return noter("recharger");
}
shell::Resultat<> FenetreDouble::evaluer(std::string_view script) {
  return noter("evaluer", std::string(script));
}
shell::Resultat<> FenetreDouble::regler_zoom(double facteur) {
  std::ostringstream texte;
  // 17 significant digits tell any two doubles apart, where the default 6 would merge close ones:
  // 1.5 is noted as "1.5", 1.1 as "1.1000000000000001".
  texte.precision(17);
  texte << facteur;
  return noter("regler_zoom", texte.str());
}
shell::Resultat<> FenetreDouble::desminimiser() {
  return noter("desminimiser");
}
shell::Resultat<> FenetreDouble::montrer() {
  return noter("montrer");
}
shell::Resultat<> FenetreDouble::focaliser() {
  return noter("focaliser");
}
shell::Resultat<> FenetreDouble::annoncer(const std::string& texte) {
  return noter("annoncer", texte);
}

ApplicationDouble::ApplicationDouble(config::Contexte contexte) : contexte_(std::move(contexte)) {}

shell::Fenetre* ApplicationDouble::trouver_fenetre(std::string_view label) {
  return fenetre_ && fenetre_->label() == label ? fenetre_.get() : nullptr;
}

shell::Resultat<shell::Fenetre*> ApplicationDouble::creer_fenetre(shell::DescriptionFenetre description) {
  // Noted first, because the label is gone once the description has been moved into the window.
  journal.push_back({"creer_fenetre", description.label});
  if (echec_creation) return shell::Erreur{*echec_creation};
  // One window is held at a time: a second creation destroys the first, and pointers to it no
  // longer hold.
  fenetre_ = std::make_unique<FenetreDouble>(std::move(description), journal);
  return static_cast<shell::Fenetre*>(fenetre_.get());
}

shell::Resultat<> ApplicationDouble::installer_menu(const shell::BarreDeMenus& barre) {
  journal.push_back({"installer_menu", {}});
  // On failure `menu` keeps the value it had before.
  if (echec_creation) return shell::Erreur{*echec_creation};
  menu = barre;
  return {};
}

void ApplicationDouble::ajouter_gestionnaire_menu(shell::GestionnaireMenu gestionnaire) {
  journal.push_back({"ajouter_gestionnaire_menu", {}});
  gestionnaires_menu_.push_back(std::move(gestionnaire));
}

void ApplicationDouble::enregistrer_liens(shell::GestionnaireLiens gestionnaire) {
  journal.push_back({"enregistrer_liens", {}});
  // A new registration replaces the previous handler, whereas menu handlers add up.
  gestionnaire_liens_ = std::move(gestionnaire);
}

void ApplicationDouble::activer_liens(std::vector<std::string> schemas) {
  std::string noms;
  // Joined by single spaces: {"a", "b"} gives "a b".
  for (const std::string& schema : schemas) noms += (noms.empty() ? "" : " ") + schema;
  journal.push_back({"activer_liens", noms});
}

void ApplicationDouble::informer(const std::string& titre, const std::string& message) {
  journal.push_back({"informer", titre + "\n" + message});
}

void ApplicationDouble::demander(shell::Question question, std::function<void(std::optional<bool>)> reponse) {
  journal.push_back({"demander", question.titre});
  // The question stays here for the test to inspect, while its callback leaves the waiting list
  // once answered.
  questions.push_back(std::move(question));
  questions_en_attente_.push_back(std::move(reponse));
}

void ApplicationDouble::repondre() {
  // The queue is emptied before the callbacks run, so one that asks another question adds to a
  // fresh list instead of the one being walked. That question waits for the next call.
  for (auto& suite : std::exchange(questions_en_attente_, {})) suite(reponse);
}

void ApplicationDouble::derouler() {
  // Each round runs the tasks present, then answers the waiting questions; what these add is left
  // for a later step. A task that asks a question whose answer queues another task takes two
  // rounds. Work that keeps queueing more work would never let this end.
  while (!taches.empty() || !questions_en_attente_.empty()) {
    for (auto& tache : std::exchange(taches, {})) tache();
    repondre();
  }
}

void ApplicationDouble::lire_presse_papiers(std::function<void(std::optional<std::string>)> suite) {
  journal.push_back({"lire_presse_papiers", {}});
  // The callback runs before this call returns, unlike that of demander.
  suite(presse_papiers);
}

void ApplicationDouble::confier_au_systeme(const std::string& adresse, std::function<void()> echec) {
  journal.push_back({"confier", adresse});
  // The callback is called on refusal only, and before this call returns.
  if (sortie_refusee) echec();
}

void ApplicationDouble::ecrire_presse_papiers(const std::string& texte) {
  journal.push_back({"ecrire_presse_papiers", texte});
  presse_papiers = texte;
}

void ApplicationDouble::regler_notifications(std::vector<std::string> autorisees,
                                             std::vector<std::string> refusees) {
  // Allowed origins come first, each followed by a space: allowed {"a"} and refused {"b"} give "+a
  // -b ".
  std::string texte;
  for (const auto& origine : autorisees) texte += "+" + origine + " ";
  for (const auto& origine : refusees) texte += "-" + origine + " ";
  journal.push_back({"regler_notifications", texte});
}

void ApplicationDouble::montrer_badge(const shell::Badge& badge) {
  journal.push_back({"montrer_badge", badge.libelle});
  badges.push_back(badge);
}

void ApplicationDouble::lancer_tache(std::function<void()> tache) {
  journal.push_back({"lancer_tache", {}});
  taches.push_back(std::move(tache));
}

void ApplicationDouble::sur_fil_principal(std::function<void()> travail) {
  journal.push_back({"sur_fil_principal", {}});
  // Runs on the calling thread without queueing, so derouler has nothing left to do for it.
  travail();
}

void ApplicationDouble::redemarrer() {
  journal.push_back({"redemarrer", {}});
  throw RedemarrageDemande{};
}

void ApplicationDouble::activer_menu(const std::string& id) {
  // Every handler gets the id, in order of registration. The loop walks the live list, so a
  // handler must not register another one: the vector could move under it.
  for (auto& gestionnaire : gestionnaires_menu_) gestionnaire(*this, id);
}

void ApplicationDouble::ouvrir_liens(const std::vector<url::Url>& adresses) {
  if (gestionnaire_liens_) gestionnaire_liens_(*this, adresses);
}

}  // namespace orvane::test
