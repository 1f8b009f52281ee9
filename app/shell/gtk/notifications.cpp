#include "shell/gtk/notifications.hpp"

#include <algorithm>
#include <memory>

#include "shell/gtk/application_gtk.hpp"
#include "shell/gtk/fenetre_gtk.hpp"

namespace orvane::shell::gtk {

namespace {

constexpr const char* action_clic = "notification-cliquee";
constexpr std::size_t gardees = 64;
// GLib's freedesktop backend loses a withdrawal made before the service has
// answered the notification's sending: one closed that soon is withdrawn a
// little later.
constexpr gint64 delai_de_retrait = G_USEC_PER_SEC;

struct RetraitDiffere {
  Objet<GApplication> application;
  std::string identifiant;
};

std::string identifiant(std::uint64_t numero) {
  return "page-" + std::to_string(numero);
}

}  // namespace

NotificationsBureau::NotificationsBureau(ApplicationGtk& application) : application_(application) {
  GSimpleAction* action = g_simple_action_new(action_clic, G_VARIANT_TYPE_UINT64);
  g_signal_connect(action, "activate", G_CALLBACK(cliquee), this);
  g_action_map_add_action(G_ACTION_MAP(application_.gtk()), G_ACTION(action));
  g_object_unref(action);
}

NotificationsBureau::~NotificationsBureau() {
  g_action_map_remove_action(G_ACTION_MAP(application_.gtk()), action_clic);
  for (EnCours& n : en_cours_) g_signal_handlers_disconnect_by_data(n.notification.get(), this);
}

void NotificationsBureau::montrer(FenetreGtk& fenetre, WebKitNotification* notification) {
  const std::uint64_t numero = prochain_++;
  const gchar* titre = webkit_notification_get_title(notification);
  Objet<GNotification> bureau(g_notification_new(titre != nullptr ? titre : ""));
  if (const gchar* corps = webkit_notification_get_body(notification); corps != nullptr && *corps != '\0')
    g_notification_set_body(bureau.get(), corps);
  Objet<GIcon> icone(g_themed_icon_new(application_.contexte().identifiant.c_str()));
  g_notification_set_icon(bureau.get(), icone.get());
  const std::string action = std::string("app.") + action_clic;
  g_notification_set_default_action_and_target_value(bureau.get(), action.c_str(), g_variant_new_uint64(numero));
  g_signal_connect(notification, "closed", G_CALLBACK(fermee), this);
  en_cours_.push_back({numero, fenetre.label(), g_get_monotonic_time(),
                       Objet<WebKitNotification>(WEBKIT_NOTIFICATION(g_object_ref(notification)))});
  if (en_cours_.size() > gardees) {
    g_signal_handlers_disconnect_by_data(en_cours_.front().notification.get(), this);
    en_cours_.pop_front();
  }
  g_application_send_notification(G_APPLICATION(application_.gtk()), identifiant(numero).c_str(), bureau.get());
}

void NotificationsBureau::cliquee(GSimpleAction*, GVariant* parametre, gpointer donnees) {
  auto* moi = static_cast<NotificationsBureau*>(donnees);
  const std::uint64_t numero = g_variant_get_uint64(parametre);
  auto it = std::ranges::find(moi->en_cours_, numero, &EnCours::numero);
  if (it == moi->en_cours_.end()) return;
  Objet<WebKitNotification> notification(WEBKIT_NOTIFICATION(g_object_ref(it->notification.get())));
  if (Fenetre* fenetre = moi->application_.trouver_fenetre(it->fenetre)) {
    (void)fenetre->desminimiser();
    (void)fenetre->focaliser();
  }
  webkit_notification_clicked(notification.get());
}

void NotificationsBureau::fermee(WebKitNotification* notification, gpointer donnees) {
  auto* moi = static_cast<NotificationsBureau*>(donnees);
  auto it = std::ranges::find_if(moi->en_cours_, [&](const EnCours& n) { return n.notification.get() == notification; });
  if (it != moi->en_cours_.end()) moi->retirer(it->numero);
}

void NotificationsBureau::retirer(std::uint64_t numero) {
  auto it = std::ranges::find(en_cours_, numero, &EnCours::numero);
  if (it == en_cours_.end()) return;
  g_signal_handlers_disconnect_by_data(it->notification.get(), this);
  const gint64 attente = it->envoi + delai_de_retrait - g_get_monotonic_time();
  en_cours_.erase(it);
  GApplication* application = G_APPLICATION(application_.gtk());
  if (attente <= 0) {
    g_application_withdraw_notification(application, identifiant(numero).c_str());
    return;
  }
  auto* retrait = new RetraitDiffere{Objet<GApplication>(G_APPLICATION(g_object_ref(application))), identifiant(numero)};
  g_timeout_add_once(static_cast<guint>(attente / 1000 + 1), [](gpointer donnees) {
    std::unique_ptr<RetraitDiffere> retrait(static_cast<RetraitDiffere*>(donnees));
    g_application_withdraw_notification(retrait->application.get(), retrait->identifiant.c_str());
  }, retrait);
}

}  // namespace orvane::shell::gtk
