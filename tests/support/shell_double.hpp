#pragma once
// A recording stand-in for the desktop shell: every operation is written to
// a journal, and tests fire the hooks the program registered.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/contexte.hpp"
#include "shell/shell.hpp"

namespace orvane::test {

// One recorded shell operation: its name and its argument as text.
struct Operation {
  std::string nom;
  std::string argument;
  friend bool operator==(const Operation&, const Operation&) = default;
};

// A description of the main window with no hooks.
inline shell::DescriptionFenetre fenetre_principale() {
  shell::DescriptionFenetre description;
  description.label = "main";
  return description;
}

// Thrown by redemarrer(), which never returns to its caller.
struct RedemarrageDemande {};

class FenetreDouble : public shell::Fenetre {
 public:
  FenetreDouble(shell::DescriptionFenetre description, std::vector<Operation>& journal);

  const std::string& label() const override { return description_.label; }
  shell::Resultat<> naviguer(const url::Url& adresse) override;
  shell::Resultat<> recharger() override;
  shell::Resultat<> evaluer(std::string_view script) override;
  shell::Resultat<> regler_zoom(double facteur) override;
  shell::Resultat<> desminimiser() override;
  shell::Resultat<> montrer() override;
  shell::Resultat<> focaliser() override;
  shell::Resultat<> annoncer(const std::string& texte) override;

  const shell::DescriptionFenetre& description() const { return description_; }
  // When set, every operation is recorded and then fails with this cause.
  std::optional<std::string> echec;

  // Hooks, as the web view would fire them.
  bool filtrer(const url::Url& adresse) { return description_.filtre_navigation(adresse); }
  void demander_permission(const shell::DemandePermission& demande, std::function<void(bool)> repondre) {
    description_.permissions.demande(*this, demande, std::move(repondre));
  }
  shell::ReponseNouvelleFenetre nouvelle_fenetre(const url::Url& adresse) {
    return description_.nouvelle_fenetre(adresse, {});
  }
  bool afficher(const url::Url& adresse) { return description_.afficher_page(*this, adresse); }
  void charger(const url::Url& adresse, shell::PhaseChargement phase) {
    description_.chargement_page(*this, adresse, phase);
  }
  // A script of the channel's world posts this JSON while `page` is shown;
  // false when the description has no such channel.
  bool poster(std::string_view canal, std::string json, const url::Url& page) {
    for (const shell::CanalPage& c : description_.canaux) {
      if (c.nom != canal) continue;
      c.recevoir(*this, shell::MessagePage{.json = std::move(json), .page = page});
      return true;
    }
    return false;
  }

 private:
  shell::Resultat<> noter(std::string nom, std::string argument = {});
  shell::DescriptionFenetre description_;
  std::vector<Operation>& journal_;
};

class ApplicationDouble : public shell::Application {
 public:
  explicit ApplicationDouble(config::Contexte contexte = config::construire_contexte());

  const config::Contexte& contexte() const override { return contexte_; }
  const shell::ServeurLocal& serveur_local() const override { return serveur_local_; }

  shell::Fenetre* trouver_fenetre(std::string_view label) override;
  shell::Resultat<shell::Fenetre*> creer_fenetre(shell::DescriptionFenetre description) override;
  shell::Resultat<> installer_menu(const shell::BarreDeMenus& barre) override;
  void ajouter_gestionnaire_menu(shell::GestionnaireMenu gestionnaire) override;
  void enregistrer_liens(shell::GestionnaireLiens gestionnaire) override;
  void informer(const std::string& titre, const std::string& message) override;
  // The question waits for the test's repondre().
  void demander(shell::Question question, std::function<void(std::optional<bool>)> reponse) override;
  void confier_au_systeme(const std::string& adresse, std::function<void()> echec) override;
  void lire_presse_papiers(std::function<void(std::optional<std::string>)> suite) override;
  void ecrire_presse_papiers(const std::string& texte) override;
  std::filesystem::path dossier_des_donnees() const override { return dossier_des_donnees_test; }
  void regler_notifications(std::vector<std::string> autorisees, std::vector<std::string> refusees) override;
  void montrer_badge(const shell::Badge& badge) override;
  void lancer_tache(std::function<void()> tache) override;
  void sur_fil_principal(std::function<void()> travail) override;
  [[noreturn]] void redemarrer() override;

  // The main window, when created.
  FenetreDouble* fenetre() { return fenetre_.get(); }
  // Fires the menu handlers and the deep-link handler.
  void activer_menu(const std::string& id);
  void ouvrir_liens(const std::vector<url::Url>& adresses);
  // Gives `reponse` to the questions waiting, oldest first.
  void repondre();
  // Runs the tasks and answers the questions, as the event loop would, until
  // none is left.
  void derouler();

  std::vector<Operation> journal;
  std::optional<shell::BarreDeMenus> menu;
  std::vector<shell::Question> questions;
  // Every badge shown, in order.
  std::vector<shell::Badge> badges;
  // The answer repondre() gives; nullopt means the dialog could not be shown.
  std::optional<bool> reponse = false;
  // What the clipboard holds; nullopt when it holds no plain text.
  std::optional<std::string> presse_papiers;
  // When set, every hand-off to the default handler fails at once.
  bool sortie_refusee = false;
  // Tasks handed to lancer_tache, run by the test when it wants.
  std::vector<std::function<void()>> taches;
  // What dossier_des_donnees gives; empty unless a test sets it.
  std::filesystem::path dossier_des_donnees_test;
  // When set, creer_fenetre and installer_menu fail with this cause.
  std::optional<std::string> echec_creation;

 protected:
  void activer_liens(std::vector<std::string> schemas) override;

 private:
  config::Contexte contexte_;
  shell::ServeurLocal serveur_local_{.schema = "orvane-app", .servir = {}};
  std::vector<std::function<void(std::optional<bool>)>> questions_en_attente_;
  std::unique_ptr<FenetreDouble> fenetre_;
  std::vector<shell::GestionnaireMenu> gestionnaires_menu_;
  shell::GestionnaireLiens gestionnaire_liens_;
};

}  // namespace orvane::test
