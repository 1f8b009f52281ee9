#pragma once

#include <string_view>

#include "programme/programme.hpp"
#include "shell/shell.hpp"
#include "url/url.hpp"

namespace orvane::programme {

// What the navigation filter does with an address.
struct DecisionNavigation {
  bool autoriser = false;
  bool ouvrir_dehors = false;
  friend bool operator==(const DecisionNavigation&, const DecisionNavigation&) = default;
};

// A sign-in request of the authentication service: https, a host of the
// service, the authorize path and a query pair named code_challenge.
bool demande_de_connexion(const url::Url& adresse);

// The filter's decision, by scheme.
DecisionNavigation decider_navigation(const url::Url& adresse);

// The navigation filter: hands the address outside when the decision says so
// and answers whether the navigation may proceed.
bool filtrer_navigation(Programme p, const url::Url& adresse);

// Never creates a window: site addresses load in the main window, others go
// outside.
shell::ReponseNouvelleFenetre nouvelle_fenetre(Programme p, const url::Url& adresse);

// The identity-provider hosts whose sign-in pages may stay in the window: the
// exact hosts, the hosts under the suffix domain, and the prefix followed by
// exactly a public suffix. The host is the URL parser's (lower case, ASCII).
bool hote_de_connexion(std::string_view hote);

// Whether a main-frame page may stay in the window: the site, the local pages,
// and, during a sign-in, the pages of the identity providers.
bool reste_dans_la_fenetre(const url::Url& adresse, bool connexion_en_cours);

// Asked before a main-frame page replaces the one on screen: a page that
// leaves goes outside and never reaches the window or its history.
bool afficher_page(Programme p, const url::Url& adresse);

// The page-load handler: remembers the last site page that finished loading,
// ends a sign-in when a site page commits, and sends a leaving page the engine
// showed anyway outside and the window back.
void chargement_page(Programme p, shell::Fenetre& fenetre, const url::Url& adresse,
                     shell::PhaseChargement phase);

// Hands an http, https or mailto address to the system's default handler
// without waiting; drops any other. When no handler takes it, the user is told
// and offered the address to copy.
void ouvrir_dehors(Programme p, const url::Url& adresse);

// Attaches the filter, the new-window handler, the page check and the
// page-load handler to the main window's description.
void attacher_navigation(Programme p, shell::DescriptionFenetre& description);

}  // namespace orvane::programme
