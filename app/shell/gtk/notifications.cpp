/*
 * Shows each page notification on the desktop under a number of its own, which links the desktop's
 * copy to the page's object. montrer records it in en_cours_, then sends it, or queues it in
 * en_attente_ while D-Bus calls find out whether bodies must be escaped. The answer ends in
 * balisage_connu, which empties the queue; after that, notifications are sent at once. A click
 * returns through an application action carrying the number, and a close by the page leads through
 * fermee to retirer, which drops the record and withdraws the desktop's copy.
 */
#include "shell/gtk/notifications.hpp"

#include <algorithm>
#include <memory>

#include "shell/gtk/application_gtk.hpp"
#include "shell/gtk/fenetre_gtk.hpp"

namespace orvane::shell::gtk {

namespace {

constexpr const char* action_clic = "notification-cliquee";
// One record more pushes out the oldest: with 65 open, number 1 is forgotten. Its click then finds
// no record, and a close by its page no longer withdraws it.
constexpr std::size_t gardees = 64;
// GLib's freedesktop backend loses a withdrawal made before the service has
// answered the notification's sending: one closed that soon is withdrawn a
// little later.
constexpr gint64 delai_de_retrait = G_USEC_PER_SEC;

// What a delayed withdrawal needs, held on its own: a reference to the application and a copy of
// the identifier. The timer can then fire after the NotificationsBureau is gone.
struct RetraitDiffere {
  Objet<GApplication> application;
  std::string identifiant;
};

// Sending and withdrawing must build the same identifier, or the withdrawal would match nothing:
// number 7 gives "page-7" both times.
std::string identifiant(std::uint64_t numero) {
  return "page-" + std::to_string(numero);
}

// GLib's routes, in the order it tries them: the portal inside a sandbox,
// org.gtk.Notifications when that name has an owner (GNOME Shell), else
// org.freedesktop.Notifications; GNOTIFICATION_BACKEND=freedesktop takes the
// last at once. The first two show the body as it is; the last hands it to the
// server unchanged, which reads markup when it says "body-markup" (KDE, Xfce,
// dunst, mako). The title is plain text on every route.
bool route_freedesktop_imposee() {
  const gchar* route = g_getenv("GNOTIFICATION_BACKEND");
  return route != nullptr && g_str_equal(route, "freedesktop");
}

bool par_le_portail() {
  const gchar* portail = g_getenv("GTK_USE_PORTAL");
  return g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS) || (portail != nullptr && portail[0] == '1');
}

// The reply of a call, or nullptr; false when the call was cancelled, its
// object then gone.
bool reponse(GObject* bus, GAsyncResult* resultat, GVariant*& sortie) {
  GError* erreur = nullptr;
  // A failure other than a cancellation returns true with a null reply, so each caller falls back
  // to its own default.
  sortie = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), resultat, &erreur);
  const bool annule = erreur != nullptr && g_error_matches(erreur, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (erreur != nullptr) g_error_free(erreur);
  return !annule;
}

}  // namespace

NotificationsBureau::NotificationsBureau(ApplicationGtk& application)
    : application_(application), annulation_(g_cancellable_new()) {
  // The parameter type must match the uint64 target that montrer attaches, or a click would not
  // activate the action.
  GSimpleAction* action = g_simple_action_new(action_clic, G_VARIANT_TYPE_UINT64);
  g_signal_connect(action, "activate", G_CALLBACK(cliquee), this);
  g_action_map_add_action(G_ACTION_MAP(application_.gtk()), G_ACTION(action));
  g_object_unref(action);
}

NotificationsBureau::~NotificationsBureau() {
  // A cancelled call still runs its callback, with a pointer to this object that is no longer
  // valid; reponse then returns false and the callback leaves before using it.
  g_cancellable_cancel(annulation_.get());
  g_action_map_remove_action(G_ACTION_MAP(application_.gtk()), action_clic);
  for (EnCours& n : en_cours_) g_signal_handlers_disconnect_by_data(n.notification.get(), this);
}

void NotificationsBureau::montrer(FenetreGtk& fenetre, WebKitNotification* notification) {
  const std::uint64_t numero = prochain_++;
  const gchar* titre = webkit_notification_get_title(notification);
  Objet<GNotification> bureau(g_notification_new(titre != nullptr ? titre : ""));
  const gchar* corps = webkit_notification_get_body(notification);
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
  AEnvoyer envoi{numero, std::move(bureau), corps != nullptr ? corps : ""};
  if (echapper_) return envoyer(envoi);
  // Queued before asking, because connaitre_le_balisage may settle the question at once and empty
  // the queue before it returns. While an answer is pending, later notifications only join the
  // queue.
  en_attente_.push_back(std::move(envoi));
  if (!balisage_demande_) connaitre_le_balisage();
}

void NotificationsBureau::envoyer(AEnvoyer& notification) {
  if (!notification.corps.empty()) {
    // Needs echapper_ to hold a value, which montrer and balisage_connu both ensure. When it is
    // true, "R&D" goes out as "R&amp;D", which a server reading markup shows as "R&D".
    if (*echapper_) {
      Texte echappe(g_markup_escape_text(notification.corps.c_str(), -1));
      g_notification_set_body(notification.bureau.get(), echappe.get());
    } else {
      g_notification_set_body(notification.bureau.get(), notification.corps.c_str());
    }
  }
  g_application_send_notification(G_APPLICATION(application_.gtk()), identifiant(notification.numero).c_str(),
                                  notification.bureau.get());
}

void NotificationsBureau::connaitre_le_balisage() {
  balisage_demande_ = true;
  GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(application_.gtk()));
  const bool freedesktop = route_freedesktop_imposee();
  // Without a bus, or through the portal, bodies go unescaped and no call is made. The forced
  // route is tested alongside because it takes precedence over the portal.
  if (bus == nullptr || (!freedesktop && par_le_portail())) return balisage_connu(false);
  if (freedesktop) return demander_capacites(bus);
  g_dbus_connection_call(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", "org.gtk.Notifications"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1,
      annulation_.get(),
      [](GObject* source, GAsyncResult* resultat, gpointer donnees) {
        auto* moi = static_cast<NotificationsBureau*>(donnees);
        GVariant* possede = nullptr;
        if (!reponse(source, resultat, possede)) return;
        gboolean gnome = FALSE;
        if (possede != nullptr) {
          g_variant_get(possede, "(b)", &gnome);
          g_variant_unref(possede);
        }
        if (gnome) return moi->balisage_connu(false);
        moi->demander_capacites(G_DBUS_CONNECTION(source));
      },
      this);
}

void NotificationsBureau::demander_capacites(GDBusConnection* bus) {
  g_dbus_connection_call(
      bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
      "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, -1, annulation_.get(),
      [](GObject* source, GAsyncResult* resultat, gpointer moi) {
        GVariant* capacites = nullptr;
        if (!reponse(source, resultat, capacites)) return;
        // A server that does not say is taken to read markup: the text then
        // stays inert.
        bool balisage = true;
        if (capacites != nullptr) {
          const gchar** noms = nullptr;
          g_variant_get(capacites, "(^a&s)", &noms);
          // The "^a&s" format allocates only the array; its strings belong to the variant. So the
          // lookup comes before the unref, and g_free rather than g_strfreev releases the array.
          balisage = noms != nullptr && g_strv_contains(noms, "body-markup");
          g_free(noms);
          g_variant_unref(capacites);
        }
        static_cast<NotificationsBureau*>(moi)->balisage_connu(balisage);
      },
      this);
}

void NotificationsBureau::balisage_connu(bool echapper) {
  echapper_ = echapper;
  auto en_attente = std::move(en_attente_);
  en_attente_.clear();
  for (AEnvoyer& notification : en_attente) envoyer(notification);
}

void NotificationsBureau::cliquee(GSimpleAction*, GVariant* parametre, gpointer donnees) {
  auto* moi = static_cast<NotificationsBureau*>(donnees);
  const std::uint64_t numero = g_variant_get_uint64(parametre);
  auto it = std::ranges::find(moi->en_cours_, numero, &EnCours::numero);
  if (it == moi->en_cours_.end()) return;
  // The page may close the notification in answer to the click, and retirer then erases the
  // record; this reference keeps the object alive until the call returns.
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
  // Time left of the delay, in microseconds. Recorded at 5.0 s and closed at 5.3 s, 700000 remain
  // and the timer gets 701 ms, the extra one making up for the division rounding down. Closed at
  // 6.5 s, the result is -500000 and the withdrawal is immediate.
  const gint64 attente = it->envoi + delai_de_retrait - g_get_monotonic_time();
  en_cours_.erase(it);
  // One not sent yet is simply never sent.
  if (std::erase_if(en_attente_, [&](const AEnvoyer& n) { return n.numero == numero; }) > 0) return;
  GApplication* application = G_APPLICATION(application_.gtk());
  if (attente <= 0) {
    g_application_withdraw_notification(application, identifiant(numero).c_str());
    return;
  }
  // Ownership passes to the timer's callback, which runs once and frees it through the unique_ptr.
  auto* retrait = new RetraitDiffere{Objet<GApplication>(G_APPLICATION(g_object_ref(application))), identifiant(numero)};
  g_timeout_add_once(static_cast<guint>(attente / 1000 + 1), [](gpointer donnees) {
    std::unique_ptr<RetraitDiffere> retrait(static_cast<RetraitDiffere*>(donnees));
    g_application_withdraw_notification(retrait->application.get(), retrait->identifiant.c_str());
  }, retrait);
}

}  // namespace orvane::shell::gtk
