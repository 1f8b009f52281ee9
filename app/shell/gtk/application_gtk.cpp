/*
 * Runs the program on a GtkApplication and implements the shell's windows, menus, dialogs,
 * clipboard, badge and background tasks over it. The first activation or opening runs the
 * preparation callback once, which is expected to create the windows and install the menu. Window
 * creation and menu installation refuse other threads, while dialogs, clipboard and badge calls
 * are passed to the main thread. When the main loop ends, executer relaunches the program if
 * asked, or ends the process at once if tasks still run.
 */
#include "shell/gtk/application_gtk.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "shell/gtk/apparence.hpp"
#include "shell/gtk/barre_de_menus.hpp"
#include "shell/gtk/commandes_page.hpp"
#include "shell/gtk/dialogues.hpp"
#include "shell/gtk/fenetre_gtk.hpp"
#include "shell/gtk/icone.hpp"
#include "shell/gtk/lanceur.hpp"
#include "shell/gtk/moteur.hpp"
#include "shell/gtk/notifications.hpp"
#include "shell/gtk/permissions.hpp"
#include "shell/gtk/rendu.hpp"
#include "systeme/executable.hpp"
#include "systeme/ouvrir.hpp"
#include "systeme/relance.hpp"

namespace orvane::shell::gtk {

namespace {

std::filesystem::path chemin_de_l_executable(const std::vector<std::string>& arguments) {
  // Read now: after an update has swapped the installation, the link would
  // point at the old files.
  if (auto chemin = systeme::executable_courant()) return *chemin;
  // With an error code, a failure gives an empty path instead of an exception.
  std::error_code erreur;
  return arguments.empty() ? std::filesystem::path() : std::filesystem::absolute(arguments.front(), erreur);
}

}  // namespace

// Members are initialised in the order the class declares them, whatever this list says:
// `arguments_` must be declared before `executable_`, and `contexte_` before `gtk_`, since the
// later ones read them. HANDLES_OPEN makes addresses on the command line arrive as "open" instead
// of "activate". The signal handlers keep `this`, so the object must stay where it is.
ApplicationGtk::ApplicationGtk(DescriptionApplication description, config::Contexte contexte, int argc,
                               char** argv)
    : description_(std::move(description)),
      contexte_(std::move(contexte)),
      arguments_(argv, argv + argc),
      executable_(chemin_de_l_executable(arguments_)),
      gtk_(gtk_application_new(contexte_.identifiant.c_str(), G_APPLICATION_HANDLES_OPEN)),
      liens_(*this) {
  choisir_rendu();
  g_signal_connect(gtk_.get(), "startup", G_CALLBACK(au_demarrage), this);
  g_signal_connect(gtk_.get(), "activate", G_CALLBACK(a_l_activation), this);
  g_signal_connect(gtk_.get(), "open", G_CALLBACK(a_l_ouverture), this);
  g_signal_connect(gtk_.get(), "shutdown", G_CALLBACK(a_l_arret), this);
}

ApplicationGtk::~ApplicationGtk() {
  for (auto& fenetre : fenetres_) fenetre->detacher();
  // Another reference could keep the GtkApplication alive; its signals must not reach a destroyed
  // object.
  g_signal_handlers_disconnect_by_data(gtk_.get(), this);
}

// GTK emits "startup" once, in the primary instance, before "activate" or "open", so the actions
// and notifications exist when the preparation runs.
void ApplicationGtk::au_demarrage(GApplication*, gpointer moi) {
  auto* application = static_cast<ApplicationGtk*>(moi);
  installer_actions(*application);
  installer_commandes_page(*application);
  application->notifications_ = std::make_unique<NotificationsBureau>(*application);
}

void ApplicationGtk::a_l_arret(GApplication* gapp, gpointer moi) {
  auto* application = static_cast<ApplicationGtk*>(moi);
  if (!application->badge_montre_) return;
  application->montrer_badge(Badge{});
  // D-Bus messages are queued and written by another thread; without the flush the process could
  // end before they leave.
  if (GDBusConnection* bus = g_application_get_dbus_connection(gapp)) g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

void ApplicationGtk::habiller() {
  // Later calls do nothing, so the styles are not added twice.
  if (habille_) return;
  habille_ = true;
  // The desktop's light or dark, a readable menu bar over the dark window,
  // the menus' style, the icon. They wait for the first window's view to
  // have started loading: the theme and icon lookups are then done while the
  // engine starts its web process.
  suivre_apparence_du_bureau();
  styler_barre_de_menus();
  styler_menus();
  installer_icone(contexte_.identifiant);
}

void ApplicationGtk::a_l_activation(GApplication*, gpointer moi) {
  auto* application = static_cast<ApplicationGtk*>(moi);
  if (!application->prepare_) {
    application->preparer();
    return;
  }
  // A later launch without addresses brings the window forward.
  if (FenetreGtk* fenetre = application->fenetre_courante(); fenetre && fenetre->fenetre()) {
    gtk_window_present(fenetre->fenetre());
  }
}

void ApplicationGtk::a_l_ouverture(GApplication* gapp, GFile** fichiers, gint nombre, gchar*, gpointer moi) {
  auto* application = static_cast<ApplicationGtk*>(moi);
  // The preparation comes first because it registers the link handler and creates the window the
  // addresses are meant for.
  if (!application->prepare_) application->preparer();
  std::vector<std::string> adresses;
  for (gint i = 0; i < nombre; ++i) {
    // g_file_get_uri returns a new string, which the holder frees at the end of each turn.
    Texte uri(g_file_get_uri(fichiers[i]));
    if (uri) adresses.emplace_back(uri.get());
  }
  // Addresses that are not taken make this an ordinary launch: `prepare_` is set by now, so the
  // activation brings the window forward.
  if (!application->liens_.recevoir(adresses)) a_l_activation(gapp, moi);
}

void ApplicationGtk::preparer() {
  // Set before the callback runs, so an activation that arrives during the preparation does not
  // start a second one.
  prepare_ = true;
  if (!description_.preparation) return;
  Resultat<> resultat = description_.preparation(*this);
  if (!resultat) {
    std::fprintf(stderr, "%s: la préparation a échoué: %s\n", contexte_.nom_produit.c_str(),
                 resultat.erreur().cause.c_str());
    // abort need not flush the streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
  }
}

// An entry whose GTK window is gone is skipped, which frees its label for a new window. The
// pointer returned is borrowed: `fenetres_` owns the object.
Fenetre* ApplicationGtk::trouver_fenetre(std::string_view label) {
  for (auto& fenetre : fenetres_) {
    if (fenetre->label() == label && fenetre->fenetre() != nullptr) return fenetre.get();
  }
  return nullptr;
}

Resultat<Fenetre*> ApplicationGtk::creer_fenetre(DescriptionFenetre description) {
  if (!est_fil_principal()) return Erreur{"création de fenêtre hors du fil principal"};
  if (trouver_fenetre(description.label) != nullptr)
    return Erreur{"fenêtre déjà ouverte: " + description.label};
  // The engine starts with the first window and serves the later ones. Notification decisions set
  // before this point are already stored in the application.
  if (!moteur_) moteur_ = std::make_unique<Moteur>(*this);
  auto fenetre = FenetreGtk::creer(*this, *moteur_, std::move(description));
  if (!fenetre) return fenetre.erreur();
  // Covers a menu installed before the window; installer_menu covers the windows already open, so
  // either order works.
  if (menu_) fenetre.valeur()->montrer_menu(G_MENU_MODEL(menu_.get()));
  fenetres_.push_back(std::move(fenetre.valeur()));
  // The list holds owning pointers, so this address stays valid when the list grows, until
  // oublier_fenetre removes the window.
  return static_cast<Fenetre*>(fenetres_.back().get());
}

// The active window may be one that de_fenetre does not recognise; the oldest window still open
// then stands in. Null when none is open.
FenetreGtk* ApplicationGtk::fenetre_courante() {
  if (GtkWindow* active = gtk_application_get_active_window(gtk_.get())) {
    if (FenetreGtk* fenetre = FenetreGtk::de_fenetre(active)) return fenetre;
  }
  for (auto& fenetre : fenetres_) {
    if (fenetre->fenetre() != nullptr) return fenetre.get();
  }
  return nullptr;
}

void ApplicationGtk::oublier_fenetre(FenetreGtk* fenetre) {
  for (auto it = fenetres_.begin(); it != fenetres_.end(); ++it) {
    if (it->get() != fenetre) continue;
    // Freed once the signal that got here has returned.
    auto* libre = it->release();
    // Out of the list at once, so no lookup finds the window while it waits to be deleted. The
    // erase invalidates the iterator, hence the return.
    fenetres_.erase(it);
    g_idle_add_once([](gpointer f) { delete static_cast<FenetreGtk*>(f); }, libre);
    return;
  }
}

void ApplicationGtk::signaler(FenetreGtk& fenetre, EvenementFenetre evenement) {
  if (description_.evenement_fenetre) description_.evenement_fenetre(*this, fenetre, evenement);
}

Resultat<> ApplicationGtk::installer_menu(const BarreDeMenus& barre) {
  if (!est_fil_principal()) return Erreur{"menu installé hors du fil principal"};
  ModeleMenu modele = construire_modele(barre);
  // An empty list removes an action's shortcuts. Without this, an action with Ctrl+K in the old
  // bar and absent from the new one would keep the key.
  for (const std::string& action : accels_personnalises_) {
    const char* aucun[] = {nullptr};
    gtk_application_set_accels_for_action(gtk_.get(), action.c_str(), aucun);
  }
  accels_personnalises_.clear();
  for (const auto& [action, liste] : modele.accelerateurs) {
    std::vector<const char*> accels;
    for (const std::string& accel : liste) accels.push_back(accel.c_str());
    // GTK reads the array up to a null pointer.
    accels.push_back(nullptr);
    gtk_application_set_accels_for_action(gtk_.get(), action.c_str(), accels.data());
    accels_personnalises_.push_back(action);
  }
  boutons_ = std::move(modele.boutons);
  menu_ = std::move(modele.menu);
  a_propos_ = barre.a_propos;
  for (auto& fenetre : fenetres_) fenetre->montrer_menu(G_MENU_MODEL(menu_.get()));
  return {};
}

void ApplicationGtk::ajouter_gestionnaire_menu(GestionnaireMenu gestionnaire) {
  gestionnaires_menu_.push_back(std::move(gestionnaire));
}

void ApplicationGtk::activer_menu(const std::string& id) {
  // A handler may add another one; go through a copy.
  auto gestionnaires = gestionnaires_menu_;
  // A handler added during this loop first hears of the next activation.
  for (auto& gestionnaire : gestionnaires) gestionnaire(*this, id);
}

// Answers whether the button was bound to an action; the first entry with that number decides. An
// action written "app.menu::x" splits into the name "app.menu" and the target 'x', and one without
// a target leaves `cible` null.
bool ApplicationGtk::bouton_souris(guint bouton) {
  for (const auto& [numero, action] : boutons_) {
    if (numero != bouton) continue;
    gchar* brut = nullptr;
    GVariant* cible = nullptr;
    if (!g_action_parse_detailed_name(action.c_str(), &brut, &cible, nullptr)) return false;
    Texte nom(brut);
    // "app.menu" names the action "menu" of the application.
    const char* point = std::strchr(nom.get(), '.');
    g_action_group_activate_action(G_ACTION_GROUP(gtk_.get()), point ? point + 1 : nom.get(), cible);
    if (cible) g_variant_unref(cible);
    return true;
  }
  return false;
}

void ApplicationGtk::enregistrer_liens(GestionnaireLiens gestionnaire) {
  liens_.enregistrer(std::move(gestionnaire));
}

GtkWindow* ApplicationGtk::parent_des_dialogues() {
  FenetreGtk* fenetre = fenetre_courante();
  return fenetre ? fenetre->fenetre() : nullptr;
}

void ApplicationGtk::informer(const std::string& titre, const std::string& message) {
  // The parent is looked up when the dialog is shown, not when it is asked for, since the window
  // may have closed in between. With no window left the parent is null.
  gtk::sur_fil_principal(
      [this, titre, message] { montrer_information(parent_des_dialogues(), titre, message); });
}

void ApplicationGtk::demander(Question question, std::function<void(std::optional<bool>)> reponse) {
  gtk::sur_fil_principal([this, question = std::move(question), reponse = std::move(reponse)]() mutable {
    poser_question(parent_des_dialogues(), std::move(question), std::move(reponse));
  });
}

void ApplicationGtk::confier_au_systeme(const std::string& adresse, std::function<void()> echec) {
  systeme::ouvrir_adresse(adresse, [echec = std::move(echec)](bool pris) mutable {
    // The answer may come on another thread, so `echec` is passed to the main one. It runs only
    // when nothing took the address, and may be left empty.
    if (!pris && echec) gtk::sur_fil_principal(std::move(echec));
  });
}

void ApplicationGtk::ecrire_presse_papiers(const std::string& texte) {
  gtk::sur_fil_principal([texte] {
    if (GdkDisplay* ecran = gdk_display_get_default())
      gdk_clipboard_set_text(gdk_display_get_clipboard(ecran), texte.c_str());
  });
}

// `suite` gets nullopt when there is no display or when no text can be read.
void ApplicationGtk::lire_presse_papiers(std::function<void(std::optional<std::string>)> suite) {
  gtk::sur_fil_principal([suite = std::move(suite)]() mutable {
    GdkDisplay* ecran = gdk_display_get_default();
    if (ecran == nullptr) {
      suite(std::nullopt);
      return;
    }
    // GTK's callback carries a single pointer, so the function moves to the heap; the callback
    // below takes it back into a unique_ptr, which frees it after the call.
    auto* attente = new std::function<void(std::optional<std::string>)>(std::move(suite));
    gdk_clipboard_read_text_async(
        gdk_display_get_clipboard(ecran), nullptr,
        [](GObject* source, GAsyncResult* resultat, gpointer donnees) {
          std::unique_ptr<std::function<void(std::optional<std::string>)>> suite(
              static_cast<std::function<void(std::optional<std::string>)>*>(donnees));
          Texte texte(gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), resultat, nullptr));
          (*suite)(texte ? std::optional<std::string>(texte.get()) : std::nullopt);
        },
        attente);
  });
}

// Gives the path under the user's data folder, by default ~/.local/share, without creating it.
std::filesystem::path ApplicationGtk::dossier_des_donnees() const {
  Texte chemin(g_build_filename(g_get_user_data_dir(), contexte_.identifiant.c_str(), nullptr));
  return chemin.get();
}

void ApplicationGtk::regler_notifications(std::vector<std::string> autorisees, std::vector<std::string> refusees) {
  // Not the program's rule but the engine's: a web process keeps the
  // decisions it started with. An origin newly decided needs no more (the
  // page that asked learnt the answer with it); one whose decision changed is
  // still held the old way by the running web processes, which are renewed.
  auto gardee = [](const std::vector<std::string>& avant, const std::vector<std::string>& apres) {
    return std::ranges::all_of(avant,
                               [&](const std::string& o) { return std::ranges::find(apres, o) != apres.end(); });
  };
  // Compared before the moves below overwrite the old lists. Allowed {A} becoming {A, B} keeps
  // everything and renews nothing; A moving from allowed to refused is missing from the new
  // allowed list, so the processes are renewed.
  const bool changee =
      !gardee(notifications_autorisees_, autorisees) || !gardee(notifications_refusees_, refusees);
  notifications_autorisees_ = std::move(autorisees);
  notifications_refusees_ = std::move(refusees);
  // A running engine gives them to its next web processes; a later one when
  // it starts.
  if (moteur_) moteur_->regler_notifications(notifications_autorisees_, notifications_refusees_);
  for (auto& fenetre : fenetres_) {
    annoncer_refus(*fenetre, notifications_refusees_);
    if (changee) renouveler_processus(*fenetre);
  }
}

void ApplicationGtk::montrer_badge(const Badge& badge) {
  gtk::sur_fil_principal([this, badge] {
    // Remembered for a_l_arret, which has nothing to clear when the last badge was not visible.
    badge_montre_ = badge.visible;
    envoyer_badge(g_application_get_dbus_connection(G_APPLICATION(gtk_.get())), contexte_.identifiant, badge);
  });
}

void ApplicationGtk::lancer_tache(std::function<void()> tache) {
  // Counted before the thread starts, so executer cannot read zero while a requested task has yet
  // to begin. An exception that leaves the task ends the whole program.
  ++taches_en_cours_;
  std::thread([this, tache = std::move(tache)] {
    tache();
    --taches_en_cours_;
  }).detach();
}

void ApplicationGtk::sur_fil_principal(std::function<void()> travail) {
  gtk::sur_fil_principal(std::move(travail));
}

// Does not return to its caller. Set first, `redemarrage_` tells executer why the loop ended.
void ApplicationGtk::redemarrer() {
  redemarrage_ = true;
  // The main thread cannot wait for its own loop to end, and without a running loop there is
  // nothing to quit, so both cases relaunch from here.
  if (est_fil_principal() || !boucle_en_cours_) relancer();
  gtk::sur_fil_principal([this] { g_application_quit(G_APPLICATION(gtk_.get())); });
  // The main thread relaunches once its loop has ended; this one waits for it.
  while (true) std::this_thread::sleep_for(std::chrono::hours(1));
}

void ApplicationGtk::relancer() {
  // The first argument is the program's name, replaced by the path recorded at construction:
  // {"orvane", "x"} passes on {"x"}. The test keeps an empty list from being read past its end.
  std::vector<std::string> arguments(arguments_.begin() + (arguments_.empty() ? 0 : 1), arguments_.end());
  systeme::relancer(executable_, arguments);
}

int ApplicationGtk::executer() {
  // The pointers lead into the strings of `arguments_`, which must not change during the run. The
  // closing null is not counted: two arguments make three entries and an argc of 2.
  std::vector<char*> argv;
  for (std::string& argument : arguments_) argv.push_back(argument.data());
  argv.push_back(nullptr);
  boucle_en_cours_ = true;
  int code = g_application_run(G_APPLICATION(gtk_.get()), static_cast<int>(argv.size()) - 1, argv.data());
  boucle_en_cours_ = false;
  // Comes before the count of tasks: the thread that asked for the restart may itself be a task,
  // asleep in redemarrer, and would keep the count above zero.
  if (redemarrage_) relancer();
  if (taches_en_cours_ > 0) {
    // A task still runs with a reference to this application: end the
    // process here rather than free what it uses.
    std::fflush(nullptr);
    // _Exit runs no destructors and flushes no streams, hence the fflush of all of them just
    // before.
    std::_Exit(code);
  }
  return code;
}

}  // namespace orvane::shell::gtk
