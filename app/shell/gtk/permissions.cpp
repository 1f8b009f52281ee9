#include "shell/gtk/permissions.hpp"

#include <cstring>
#include <memory>
#include <optional>

#include "shell/gtk/application_gtk.hpp"
#include "shell/gtk/fenetre_gtk.hpp"
#include "shell/gtk/notifications.hpp"

namespace orvane::shell::gtk {

namespace {

// The request objects say nothing of the frame that asks: the main frame's
// address stands for it. The engine refuses the notification permission to
// frames of another origin by itself, so a notification request that gets
// here comes from a document of the main frame's origin.
std::optional<url::Url> adresse_de_la_page(WebKitWebView* vue) {
  const gchar* texte = webkit_web_view_get_uri(vue);
  if (texte == nullptr) return std::nullopt;
  return url::Url::parse(texte);
}

gboolean demande(WebKitWebView* vue, WebKitPermissionRequest* requete, gpointer donnees) {
  auto* fenetre = static_cast<FenetreGtk*>(donnees);
  const auto& gestionnaire = fenetre->description().permissions.demande;
  auto adresse = adresse_de_la_page(vue);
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
gboolean notification(WebKitWebView* vue, WebKitNotification* notification, gpointer donnees) {
  auto* fenetre = static_cast<FenetreGtk*>(donnees);
  const auto& gestionnaire = fenetre->description().permissions.notification;
  auto adresse = adresse_de_la_page(vue);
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
}

}  // namespace orvane::shell::gtk
