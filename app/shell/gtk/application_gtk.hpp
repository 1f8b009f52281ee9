#pragma once
// The application on GTK: one GtkApplication (single instance, opens
// addresses), its windows, the shared web engine, menus, dialogs and tasks.

#include <gtk/gtk.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/contexte.hpp"
#include "shell/gtk/glib_outils.hpp"
#include "shell/liens_profonds.hpp"
#include "shell/plateforme.hpp"

namespace orvane::shell::gtk {

class FenetreGtk;
class Moteur;
class NotificationsBureau;

class ApplicationGtk final : public ApplicationPlateforme {
 public:
  ApplicationGtk(DescriptionApplication description, config::Contexte contexte, int argc, char** argv);
  ~ApplicationGtk() override;

  const config::Contexte& contexte() const override { return contexte_; }
  const ServeurLocal& serveur_local() const override { return description_.serveur_local; }

  Fenetre* trouver_fenetre(std::string_view label) override;
  Resultat<Fenetre*> creer_fenetre(DescriptionFenetre description) override;

  Resultat<> installer_menu(const BarreDeMenus& barre) override;
  void ajouter_gestionnaire_menu(GestionnaireMenu gestionnaire) override;
  void enregistrer_liens(GestionnaireLiens gestionnaire) override;

  void informer(const std::string& titre, const std::string& message) override;
  void demander(Question question, std::function<void(std::optional<bool>)> reponse) override;

  void confier_au_systeme(const std::string& adresse, std::function<void()> echec) override;
  void lire_presse_papiers(std::function<void(std::optional<std::string>)> suite) override;
  void ecrire_presse_papiers(const std::string& texte) override;

  std::filesystem::path dossier_des_donnees() const override;
  void regler_notifications(std::vector<std::string> autorisees, std::vector<std::string> refusees) override;
  void montrer_badge(const Badge& badge) override;

  void lancer_tache(std::function<void()> tache) override;
  void sur_fil_principal(std::function<void()> travail) override;
  [[noreturn]] void redemarrer() override;

  int executer() override;

  // For the backend's own parts.
  GtkApplication* gtk() const { return gtk_.get(); }
  // The window the user works in (the active one, else the first).
  FenetreGtk* fenetre_courante();
  void signaler(FenetreGtk& fenetre, EvenementFenetre evenement);
  void activer_menu(const std::string& id);
  // The dark theme and the window icon, set once before the first window
  // shows.
  void habiller();
  const APropos& a_propos() const { return a_propos_; }
  // Runs the command bound to a mouse button (back, forward); false when none is.
  bool bouton_souris(guint bouton);
  // The pages' notifications on the desktop, and the remembered decisions the
  // engine gives the pages.
  NotificationsBureau& notifications() { return *notifications_; }
  const std::vector<std::string>& notifications_autorisees() const { return notifications_autorisees_; }
  const std::vector<std::string>& notifications_refusees() const { return notifications_refusees_; }
  // Called when a window's widget is gone; the object is freed later.
  void oublier_fenetre(FenetreGtk* fenetre);

 protected:
  void activer_liens(std::vector<std::string> schemas) override { liens_.activer(std::move(schemas)); }

 private:
  static void au_demarrage(GApplication* gapp, gpointer moi);
  static void a_l_activation(GApplication* gapp, gpointer moi);
  static void a_l_ouverture(GApplication* gapp, GFile** fichiers, gint nombre, gchar* indice, gpointer moi);
  static void a_l_arret(GApplication* gapp, gpointer moi);
  void preparer();
  GtkWindow* parent_des_dialogues();
  [[noreturn]] void relancer();

  DescriptionApplication description_;
  config::Contexte contexte_;
  std::vector<std::string> arguments_;  // argv as given, program path first
  std::filesystem::path executable_;
  Objet<GtkApplication> gtk_;
  std::unique_ptr<Moteur> moteur_;
  std::unique_ptr<NotificationsBureau> notifications_;
  std::vector<std::string> notifications_autorisees_;
  std::vector<std::string> notifications_refusees_;
  std::vector<std::unique_ptr<FenetreGtk>> fenetres_;
  std::vector<GestionnaireMenu> gestionnaires_menu_;
  Objet<GMenu> menu_;
  APropos a_propos_;
  std::vector<std::pair<guint, std::string>> boutons_;
  std::vector<std::string> accels_personnalises_;  // detailed actions that carry an accelerator
  LiensProfonds liens_;
  bool prepare_ = false;
  bool habille_ = false;
  bool badge_montre_ = false;  // taken away at the end
  std::atomic<bool> boucle_en_cours_ = false;
  std::atomic<bool> redemarrage_ = false;
  std::atomic<int> taches_en_cours_ = 0;
};

}  // namespace orvane::shell::gtk
