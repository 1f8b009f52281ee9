#pragma once
// The desktop shell as the program sees it: one application, windows with one
// web view each, a private scheme for the local pages, a menu bar, dialogs,
// the clipboard, deep links, tasks and restart. Backends implement it
// (gtk/ on Linux); tests use the recording double in tests/support.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commun/resultat.hpp"
#include "shell/menu.hpp"
#include "url/url.hpp"

namespace orvane::config {
struct Contexte;
}

namespace orvane::shell {

class Application;

// The error of a shell operation: its description, for the caller.
struct Erreur {
  std::string cause;
};

template <class T = void>
using Resultat = orvane::Resultat<T, Erreur>;

struct Couleur {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Couleur&, const Couleur&) = default;
};

struct Taille {
  double largeur = 0;
  double hauteur = 0;
  friend bool operator==(const Taille&, const Taille&) = default;
};

enum class PhaseChargement { commence, termine };

enum class ReponseNouvelleFenetre { autoriser, creer, refuser };

// What a page asked for with window.open() or a target of a new window.
struct CaracteristiquesFenetre {
  std::optional<double> x, y, largeur, hauteur;
};

enum class EvenementFenetre {
  focus_gagne,
  focus_perdu,
  fermeture_demandee,
  // A key press, click or touch of the member in the window, before the page
  // gets it.
  entree,
  // The view's web process ended unasked (a crash, out of memory): the view
  // is blank until it loads again.
  processus_perdu,
};

// The main window and its one web view. Every operation reports its error to
// the caller and does nothing more.
class Fenetre {
 public:
  virtual ~Fenetre() = default;
  virtual const std::string& label() const = 0;
  virtual Resultat<> naviguer(const url::Url& adresse) = 0;
  virtual Resultat<> recharger() = 0;
  // Runs a script in the current page without waiting for its result.
  virtual Resultat<> evaluer(std::string_view script) = 0;
  virtual Resultat<> regler_zoom(double facteur) = 0;
  virtual Resultat<> desminimiser() = 0;
  virtual Resultat<> montrer() = 0;
  virtual Resultat<> focaliser() = 0;
  // A short notice over the page that goes away by itself; a newer one
  // replaces it.
  virtual Resultat<> annoncer(const std::string& texte) = 0;
};

struct ScriptInitial {
  std::string source;
  bool cadre_principal_seulement = true;
  // Empty: the page's own scripts see what it defines. Otherwise a world of
  // this name, isolated from the page's scripts (sharing only the document).
  std::string monde;
};

// A message posted to the program by a script of an isolated world.
struct MessagePage {
  std::string json;  // the value posted, as JSON
  url::Url page;     // the address of the main frame's committed page when it arrived
};

// A channel from pages to the program, reachable only from a world of its
// own whose scripts are all injected into the main frame alone: the backend
// refuses any other, so only the main frame's page can post (on macOS a
// WKContentWorld, and the message's frameInfo must say the main frame).
struct CanalPage {
  std::string nom;
  std::string monde;
  std::function<void(Fenetre&, const MessagePage&)> recevoir;
};

// What the launcher shows over the program's icon.
struct Badge {
  bool visible = false;                 // false: nothing shown
  std::optional<std::uint64_t> nombre;  // a count; none: a plain mark
  std::string libelle;                  // as a dock tile writes it: "3", "99+", "•"
  friend bool operator==(const Badge&, const Badge&) = default;
};

struct TelechargementDemande {
  std::uint64_t numero = 0;  // names the download in its end, unique for the application's life
  url::Url adresse;
  std::filesystem::path destination;  // proposed by the shell; the handler may change it
};

struct TelechargementTermine {
  std::uint64_t numero = 0;
  url::Url adresse;
  std::optional<std::filesystem::path> chemin;  // as the shell reports it
  bool reussi = false;
};

struct GestionnaireTelechargement {
  // Answers whether the download may proceed.
  std::function<bool(Fenetre&, TelechargementDemande&)> demande;
  std::function<void(Fenetre&, const TelechargementTermine&)> termine;
};

// A permission a page asks for: notifications, or any other kind (camera,
// microphone, location, ...), which the program never grants.
enum class GenrePermission { notifications, autre };

struct DemandePermission {
  GenrePermission genre = GenrePermission::autre;
  // The main frame's address for a request; for a query, the asking
  // document's origin.
  url::Url adresse;
};

// What a page learns of a permission without asking for it.
enum class EtatPermission { accordee, refusee, a_demander };

// A notification a page shows.
struct NotificationPage {
  std::string titre;
  std::string corps;
  url::Url page;  // the main frame's address
};

struct GestionnairePermissions {
  // A page asks; `repondre` gives the answer, at once or later, at most once
  // and on the main thread. A request left unanswered is denied.
  std::function<void(Fenetre&, const DemandePermission&, std::function<void(bool)> repondre)> demande;
  // A page queries a permission's state (navigator.permissions).
  std::function<EtatPermission(const DemandePermission&)> etat;
  // A page shows a notification: true lets it reach the desktop, where a
  // click brings the window forward and reaches the page.
  std::function<bool(Fenetre&, const NotificationPage&)> notification;
};

struct DescriptionFenetre {
  std::string label;
  std::string titre;
  std::string adresse;  // start address, a URL text
  Taille taille_interieure;
  Taille taille_minimale;
  bool maximisee = false;
  Couleur fond_fenetre;
  Couleur fond_vue;
  std::vector<ScriptInitial> scripts_initiaux;
  std::vector<CanalPage> canaux;
  // Asked before every navigation of the web view, main frame and sub-frames.
  std::function<bool(const url::Url&)> filtre_navigation;
  std::function<ReponseNouvelleFenetre(const url::Url&, const CaracteristiquesFenetre&)> nouvelle_fenetre;
  // Asked when the main frame's next page has answered (after its redirects)
  // and before it replaces the one on screen; false drops it, leaving the page
  // and the history as they were. Not asked for what becomes a download.
  std::function<bool(Fenetre&, const url::Url&)> afficher_page;
  // The main frame's current address, when a page commits and when it finishes.
  std::function<void(Fenetre&, const url::Url&, PhaseChargement)> chargement_page;
  GestionnaireTelechargement telechargement;
  // Without it every permission is denied and no notification shows.
  GestionnairePermissions permissions;
};

// An answer of the private scheme that serves the local pages.
struct ReponseLocale {
  std::string corps;
  std::string type_mime;
  std::vector<std::pair<std::string, std::string>> entetes;
  int statut = 200;
};

struct ServeurLocal {
  std::string schema;  // the local origin is schema://localhost
  // Answers a request of the web view to the local origin; nullopt fails it.
  std::function<std::optional<ReponseLocale>(const url::Url&)> servir;
};

enum class GenreDialogue { information, avertissement, erreur };

struct Question {
  std::string titre;
  std::string message;
  GenreDialogue genre = GenreDialogue::information;
  std::string bouton_oui;
  std::string bouton_non;
};

using GestionnaireMenu = std::function<void(Application&, const std::string& id)>;
using GestionnaireLiens = std::function<void(Application&, const std::vector<url::Url>&)>;
using GestionnaireEvenementFenetre = std::function<void(Application&, Fenetre&, EvenementFenetre)>;

// A service initialised when the application is built, in registration order.
struct Service {
  std::string nom;
  std::function<Resultat<>(Application&)> initialiser;
};

// Everything the program hands the shell before the application is built.
struct DescriptionApplication {
  std::vector<Service> services;
  // Run once on the main thread when the event loop is ready.
  std::function<Resultat<>(Application&)> preparation;
  GestionnaireEvenementFenetre evenement_fenetre;
  ServeurLocal serveur_local;
};

class Application {
 public:
  virtual ~Application() = default;

  virtual const config::Contexte& contexte() const = 0;
  virtual const ServeurLocal& serveur_local() const = 0;

  virtual Fenetre* trouver_fenetre(std::string_view label) = 0;
  virtual Resultat<Fenetre*> creer_fenetre(DescriptionFenetre description) = 0;

  // Replaces the menu bar (the default one included).
  virtual Resultat<> installer_menu(const BarreDeMenus& barre) = 0;
  // Every activation of a custom item calls the handler on the main thread.
  virtual void ajouter_gestionnaire_menu(GestionnaireMenu gestionnaire) = 0;
  // Addresses of the program's URL scheme reach the handler on the main
  // thread; those that arrived earlier are delivered at once.
  virtual void enregistrer_liens(GestionnaireLiens gestionnaire) = 0;

  // Dialogs belong to the main window (the window manager keeps them over it
  // and centres them there), or to no window while there is none.
  // An information dialog with one OK button; returns at once.
  virtual void informer(const std::string& titre, const std::string& message) = 0;
  // On the main thread: shows the question and returns at once. `reponse`
  // runs once, later, on the main thread: true only for the affirmative
  // button, false for any other way out, none when the dialog could not be
  // shown.
  virtual void demander(Question question, std::function<void(std::optional<bool>)> reponse) = 0;

  // Hands an address to the desktop's default handler and returns at once;
  // `echec` runs later on the main thread when no handler took it.
  virtual void confier_au_systeme(const std::string& adresse, std::function<void()> echec) = 0;

  // Reads the clipboard's plain text and calls back on the main thread with
  // it, or with nullopt when there is none or it cannot be read.
  virtual void lire_presse_papiers(std::function<void(std::optional<std::string>)> suite) = 0;
  virtual void ecrire_presse_papiers(const std::string& texte) = 0;

  // The folder where the web engine keeps the site's data, for the program's
  // own small files beside it.
  virtual std::filesystem::path dossier_des_donnees() const = 0;
  // The remembered notification decisions by origin (serialised, as
  // "https://host:port"), which pages see in Notification.permission without
  // asking; replaces the former ones.
  virtual void regler_notifications(std::vector<std::string> autorisees, std::vector<std::string> refusees) = 0;

  // Shows the badge over the program's icon in the launcher or dock (the
  // launcher entry's count on Linux; NSApp.dockTile.badgeLabel on macOS), on
  // the main thread. The shell takes it away when the application ends.
  virtual void montrer_badge(const Badge& badge) = 0;

  // Runs a task on a worker thread; nobody waits for it.
  virtual void lancer_tache(std::function<void()> tache) = 0;
  virtual void sur_fil_principal(std::function<void()> travail) = 0;
  // Ends the event loop and starts the program again with the same arguments.
  [[noreturn]] virtual void redemarrer() = 0;

 protected:
  // Turned on by the shell's deep-link service (shell/services.hpp) when it
  // is registered: delivery of the addresses of these URL schemes
  // (lower-case, valid) to enregistrer_liens.
  friend struct ServicesDuShell;
  virtual void activer_liens(std::vector<std::string> schemas) = 0;
};

}  // namespace orvane::shell
