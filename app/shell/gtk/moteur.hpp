#pragma once
// The web engine shared by every window: one web context with the private
// scheme of the local pages, and one persistent network session (so the local
// pages' storage survives a restart) that reports downloads.

#include <webkit/webkit.h>

#include <string>
#include <vector>

#include "shell/gtk/glib_outils.hpp"
#include "shell/shell.hpp"

namespace orvane::shell::gtk {

class ApplicationGtk;

class Moteur {
 public:
  explicit Moteur(ApplicationGtk& application);

  ApplicationGtk& application() const { return application_; }
  WebKitWebContext* contexte() const { return contexte_.get(); }
  WebKitNetworkSession* session() const { return session_.get(); }
  // The notification decisions by origin, which pages see without asking.
  void regler_notifications(const std::vector<std::string>& autorisees, const std::vector<std::string>& refusees);

 private:
  ApplicationGtk& application_;
  Objet<WebKitWebContext> contexte_;
  Objet<WebKitNetworkSession> session_;
};

// Answers one request of the private scheme from the program's server.
void servir_requete(WebKitURISchemeRequest* requete, const ServeurLocal& serveur);

}  // namespace orvane::shell::gtk
