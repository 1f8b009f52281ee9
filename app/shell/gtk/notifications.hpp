#pragma once
// The pages' notifications on the desktop, through GNotification (GLib picks
// the desktop's notification service or the portal). A click brings the
// page's window forward and reaches the page; a notification the page closes
// is withdrawn. The page's title and body show as written: where the service
// reads the body as markup, it is escaped.

#include <gio/gio.h>
#include <webkit/webkit.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/glib_outils.hpp"

namespace orvane::shell::gtk {

class ApplicationGtk;
class FenetreGtk;

class NotificationsBureau {
 public:
  // Adds the click's action to the application; after its start-up.
  explicit NotificationsBureau(ApplicationGtk& application);
  ~NotificationsBureau();
  NotificationsBureau(const NotificationsBureau&) = delete;
  NotificationsBureau& operator=(const NotificationsBureau&) = delete;

  void montrer(FenetreGtk& fenetre, WebKitNotification* notification);

 private:
  struct EnCours {
    std::uint64_t numero = 0;
    std::string fenetre;  // the label of the page's window
    gint64 envoi = 0;     // monotonic time of its sending
    Objet<WebKitNotification> notification;
  };
  // Built but for its body, which waits until the service's reading of
  // markup is known.
  struct AEnvoyer {
    std::uint64_t numero = 0;
    Objet<GNotification> bureau;
    std::string corps;
  };
  static void cliquee(GSimpleAction* action, GVariant* numero, gpointer moi);
  static void fermee(WebKitNotification* notification, gpointer moi);
  void retirer(std::uint64_t numero);
  void envoyer(AEnvoyer& notification);
  // Learns once, over D-Bus, whether the service GLib sends to reads markup,
  // then sends what waited.
  void connaitre_le_balisage();
  void demander_capacites(GDBusConnection* bus);
  void balisage_connu(bool echapper);

  ApplicationGtk& application_;
  // Oldest first; the desktop does not say when the member dismisses one, so
  // only the latest are kept for their click.
  std::deque<EnCours> en_cours_;
  std::uint64_t prochain_ = 1;
  std::optional<bool> echapper_;  // unknown until the service answers
  bool balisage_demande_ = false;
  std::vector<AEnvoyer> en_attente_;
  // Cancelled with this object, so a late answer finds nobody.
  Objet<GCancellable> annulation_;
};

}  // namespace orvane::shell::gtk
