#include "shell/gtk/permissions.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "shell/gtk/application_gtk.hpp"
#include "shell/gtk/fenetre_gtk.hpp"
#include "shell/gtk/notifications.hpp"

namespace orvane::shell::gtk {

namespace {

constexpr const char* cle_script = "orvane-script-refus";

// The request objects say nothing of the frame that asks: the main frame's
// committed page stands for it (FenetreGtk::page_engagee). The engine refuses
// the notification permission to frames of another origin by itself, so a
// notification request that gets here comes from a document of that page's
// origin.

// Origins go into the script as string literals: only the characters a
// serialised origin has.
bool origine_sure(const std::string& origine) {
  return std::ranges::all_of(origine, [](char c) {
    return g_ascii_isalnum(c) || (c != '\0' && std::strchr(".:/[]-", c) != nullptr);
  });
}

gboolean demande(WebKitWebView*, WebKitPermissionRequest* requete, gpointer donnees) {
  auto* fenetre = static_cast<FenetreGtk*>(donnees);
  const auto& gestionnaire = fenetre->description().permissions.demande;
  const auto& adresse = fenetre->page_engagee();
  if (!gestionnaire || !adresse) {
    webkit_permission_request_deny(requete);
    return TRUE;
  }
  const GenrePermission genre = WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(requete) ? GenrePermission::notifications
                                                                                   : GenrePermission::autre;
  // Kept until answered; the engine denies a request that goes unanswered.
  auto attente = std::make_shared<Objet<WebKitPermissionRequest>>(
      WEBKIT_PERMISSION_REQUEST(g_object_ref(requete)));
  gestionnaire(*fenetre, DemandePermission{genre, std::move(*adresse)}, [attente](bool accordee) {
    if (!*attente) return;
    if (accordee) {
      webkit_permission_request_allow(attente->get());
    } else {
      webkit_permission_request_deny(attente->get());
    }
    attente->reset();
  });
  return TRUE;
}

// navigator.permissions.query({name: "notifications"}) says what
// Notification.permission says; other names keep the engine's answer.
gboolean etat(WebKitWebView*, WebKitPermissionStateQuery* requete, gpointer donnees) {
  if (std::strcmp(webkit_permission_state_query_get_name(requete), "notifications") != 0) return FALSE;
  auto* fenetre = static_cast<FenetreGtk*>(donnees);
  const auto& gestionnaire = fenetre->description().permissions.etat;
  Texte origine(webkit_security_origin_to_string(webkit_permission_state_query_get_security_origin(requete)));
  auto adresse = origine ? url::Url::parse(origine.get()) : std::nullopt;
  EtatPermission reponse = EtatPermission::refusee;
  if (gestionnaire && adresse) reponse = gestionnaire(DemandePermission{GenrePermission::notifications, *adresse});
  switch (reponse) {
    case EtatPermission::accordee:
      webkit_permission_state_query_finish(requete, WEBKIT_PERMISSION_STATE_GRANTED);
      break;
    case EtatPermission::a_demander:
      webkit_permission_state_query_finish(requete, WEBKIT_PERMISSION_STATE_PROMPT);
      break;
    case EtatPermission::refusee:
      webkit_permission_state_query_finish(requete, WEBKIT_PERMISSION_STATE_DENIED);
      break;
  }
  return TRUE;
}

// Handled here in every case: the engine's own display never runs.
gboolean notification(WebKitWebView*, WebKitNotification* notification, gpointer donnees) {
  auto* fenetre = static_cast<FenetreGtk*>(donnees);
  const auto& gestionnaire = fenetre->description().permissions.notification;
  const auto& adresse = fenetre->page_engagee();
  if (!gestionnaire || !adresse) return TRUE;
  const gchar* titre = webkit_notification_get_title(notification);
  const gchar* corps = webkit_notification_get_body(notification);
  const NotificationPage page{titre ? titre : "", corps ? corps : "", std::move(*adresse)};
  if (gestionnaire(*fenetre, page)) fenetre->application().notifications().montrer(*fenetre, notification);
  return TRUE;
}

}  // namespace

void attacher_permissions(FenetreGtk& fenetre) {
  g_signal_connect(fenetre.vue(), "permission-request", G_CALLBACK(demande), &fenetre);
  g_signal_connect(fenetre.vue(), "query-permission-state", G_CALLBACK(etat), &fenetre);
  g_signal_connect(fenetre.vue(), "show-notification", G_CALLBACK(notification), &fenetre);
  annoncer_refus(fenetre, fenetre.application().notifications_refusees());
}

// The engine tells a page of a refused origin 'default' until the page has
// asked in its web process (against fingerprinting), and asking takes a click.
// The program says refused (regler_notifications, permissions.etat); this
// script makes the engine's Notification.permission say so too, from the
// page's first script. An engine workaround, hence here and not a primitive.
void annoncer_refus(FenetreGtk& fenetre, const std::vector<std::string>& refusees) {
  WebKitUserContentManager* contenu = webkit_web_view_get_user_content_manager(fenetre.vue());
  if (auto* ancien = static_cast<WebKitUserScript*>(g_object_get_data(G_OBJECT(fenetre.vue()), cle_script)))
    webkit_user_content_manager_remove_script(contenu, ancien);
  std::string liste;
  for (const std::string& origine : refusees) {
    if (origine_sure(origine)) liste += (liste.empty() ? "\"" : ", \"") + origine + "\"";
  }
  if (liste.empty()) {
    g_object_set_data(G_OBJECT(fenetre.vue()), cle_script, nullptr);
    return;
  }
  // While refused, a page's state cannot be anything else: a change of mind
  // loads the page again, with this script gone.
  const std::string source = "if (typeof Notification === \"function\" && [" + liste +
                             "].includes(self.origin)) Object.defineProperty(Notification, \"permission\", "
                             "{get: () => \"denied\", configurable: true, enumerable: true});";
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(contenu, script);
  g_object_set_data_full(G_OBJECT(fenetre.vue()), cle_script, script,
                         reinterpret_cast<GDestroyNotify>(webkit_user_script_unref));
}

void renouveler_processus(FenetreGtk& fenetre) {
  webkit_web_view_terminate_web_process(fenetre.vue());
  webkit_web_view_reload(fenetre.vue());
}

}  // namespace orvane::shell::gtk
