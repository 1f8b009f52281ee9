#include "shell/gtk/crochets_vue.hpp"

#include "shell/gtk/application_gtk.hpp"
#include "shell/gtk/fenetre_gtk.hpp"
#include "shell/gtk/menu_contextuel.hpp"
#include "shell/gtk/permissions.hpp"

namespace orvane::shell::gtk {

namespace {

std::optional<url::Url> adresse_de(WebKitNavigationAction* action) {
  WebKitURIRequest* requete = action ? webkit_navigation_action_get_request(action) : nullptr;
  const gchar* texte = requete ? webkit_uri_request_get_uri(requete) : nullptr;
  if (texte == nullptr) return std::nullopt;
  return url::Url::parse(texte);
}

// What the engine would show of a response, not save: a type it displays and
// no attachment disposition.
bool montrable(WebKitResponsePolicyDecision* decision) {
  if (!webkit_response_policy_decision_is_mime_type_supported(decision)) return false;
  WebKitURIResponse* reponse = webkit_response_policy_decision_get_response(decision);
  SoupMessageHeaders* entetes = reponse ? webkit_uri_response_get_http_headers(reponse) : nullptr;
  char* disposition = nullptr;
  const bool piece_jointe = entetes && soup_message_headers_get_content_disposition(entetes, &disposition, nullptr) &&
                            g_ascii_strcasecmp(disposition, "attachment") == 0;
  g_free(disposition);
  return !piece_jointe;
}

// The main frame's page, once it answered and before it commits: the program
// may drop it, and then neither its scripts run nor the history changes.
gboolean decider_reponse(FenetreGtk& fenetre, WebKitResponsePolicyDecision* decision) {
  const auto& gestionnaire = fenetre.description().afficher_page;
  if (!gestionnaire || !webkit_response_policy_decision_is_main_frame_main_resource(decision) ||
      !montrable(decision)) {
    return FALSE;
  }
  WebKitURIRequest* requete = webkit_response_policy_decision_get_request(decision);
  const gchar* texte = requete ? webkit_uri_request_get_uri(requete) : nullptr;
  auto adresse = texte ? url::Url::parse(texte) : std::nullopt;
  if (adresse && gestionnaire(fenetre, *adresse)) return FALSE;
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  return TRUE;
}

// Every navigation of the main frame and of sub-frames asks the filter; an
// address that does not parse never loads.
gboolean decider(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                 gpointer donnees) {
  auto* fenetre = static_cast<FenetreGtk*>(donnees);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    return decider_reponse(*fenetre, WEBKIT_RESPONSE_POLICY_DECISION(decision));
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  auto adresse = adresse_de(action);
  const auto& filtre = fenetre->description().filtre_navigation;
  if (!adresse || (filtre && !filtre(*adresse))) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// window.open() and links aimed at a new window all end here. The handler
// decides what becomes of the address; no second window is ever made.
GtkWidget* nouvelle_fenetre(WebKitWebView*, WebKitNavigationAction* action, gpointer donnees) {
  auto* fenetre = static_cast<FenetreGtk*>(donnees);
  auto adresse = adresse_de(action);
  const auto& gestionnaire = fenetre->description().nouvelle_fenetre;
  // The requested features are not known before a view exists.
  if (adresse && gestionnaire) gestionnaire(*adresse, CaracteristiquesFenetre{});
  return nullptr;
}

void chargement(WebKitWebView* vue, WebKitLoadEvent evenement, gpointer donnees) {
  if (evenement != WEBKIT_LOAD_COMMITTED && evenement != WEBKIT_LOAD_FINISHED) return;
  auto* fenetre = static_cast<FenetreGtk*>(donnees);
  const gchar* texte = webkit_web_view_get_uri(vue);
  auto adresse = texte != nullptr ? url::Url::parse(texte) : std::nullopt;
  if (evenement == WEBKIT_LOAD_COMMITTED) fenetre->noter_page_engagee(adresse);
  const auto& gestionnaire = fenetre->description().chargement_page;
  if (!gestionnaire || !adresse) return;
  gestionnaire(*fenetre, *adresse,
               evenement == WEBKIT_LOAD_COMMITTED ? PhaseChargement::commence : PhaseChargement::termine);
}

void activite(GObject* objet, GParamSpec*, gpointer donnees) {
  auto* fenetre = static_cast<FenetreGtk*>(donnees);
  const bool active = gtk_window_is_active(GTK_WINDOW(objet));
  fenetre->application().signaler(*fenetre,
                                  active ? EvenementFenetre::focus_gagne : EvenementFenetre::focus_perdu);
}

// A web process that crashed or ran out of memory leaves a blank view; the
// program decides whether to load the page again. A termination asked through
// the API (a process renewed for new notification decisions) is no loss: its
// caller reloads.
void processus_perdu(WebKitWebView*, WebKitWebProcessTerminationReason raison, gpointer donnees) {
  if (raison == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* fenetre = static_cast<FenetreGtk*>(donnees);
  fenetre->application().signaler(*fenetre, EvenementFenetre::processus_perdu);
}

// Keys and buttons the user presses anywhere in the window, seen before the
// page. The page gets them all but the mouse's back and forward buttons and
// Escape in full screen, which leaves it (once the find bar is closed).
gboolean entree_utilisateur(GtkEventControllerLegacy*, GdkEvent* evenement, gpointer donnees) {
  auto* fenetre = static_cast<FenetreGtk*>(donnees);
  const GdkEventType type = gdk_event_get_event_type(evenement);
  if (type != GDK_KEY_PRESS && type != GDK_BUTTON_PRESS && type != GDK_TOUCH_BEGIN) return FALSE;
  fenetre->application().signaler(*fenetre, EvenementFenetre::entree);
  if (type == GDK_BUTTON_PRESS) return fenetre->application().bouton_souris(gdk_button_event_get_button(evenement));
  GtkWidget* recherche = fenetre->barre_de_recherche();
  if (type == GDK_KEY_PRESS && gdk_key_event_get_keyval(evenement) == GDK_KEY_Escape &&
      gtk_window_is_fullscreen(fenetre->fenetre()) &&
      !(recherche && gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(recherche)))) {
    gtk_window_unfullscreen(fenetre->fenetre());
    return TRUE;
  }
  return FALSE;
}

gboolean fermeture(GtkWindow*, gpointer donnees) {
  auto* fenetre = static_cast<FenetreGtk*>(donnees);
  fenetre->application().signaler(*fenetre, EvenementFenetre::fermeture_demandee);
  return FALSE;
}

}  // namespace

void attacher_crochets_vue(FenetreGtk& fenetre) {
  g_signal_connect(fenetre.vue(), "decide-policy", G_CALLBACK(decider), &fenetre);
  g_signal_connect(fenetre.vue(), "create", G_CALLBACK(nouvelle_fenetre), &fenetre);
  g_signal_connect(fenetre.vue(), "load-changed", G_CALLBACK(chargement), &fenetre);
  g_signal_connect(fenetre.vue(), "web-process-terminated", G_CALLBACK(processus_perdu), &fenetre);
  attacher_menu_contextuel(fenetre.vue());
  attacher_permissions(fenetre);
}

void attacher_crochets_fenetre(FenetreGtk& fenetre) {
  g_signal_connect(fenetre.fenetre(), "notify::is-active", G_CALLBACK(activite), &fenetre);
  g_signal_connect(fenetre.fenetre(), "close-request", G_CALLBACK(fermeture), &fenetre);
  GtkEventController* entrees = gtk_event_controller_legacy_new();
  gtk_event_controller_set_propagation_phase(entrees, GTK_PHASE_CAPTURE);
  g_signal_connect(entrees, "event", G_CALLBACK(entree_utilisateur), &fenetre);
  gtk_widget_add_controller(GTK_WIDGET(fenetre.fenetre()), entrees);
}

}  // namespace orvane::shell::gtk
