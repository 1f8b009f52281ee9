#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "programme/etat.hpp"
#include "shell/shell.hpp"
#include "systeme/horloge.hpp"

namespace orvane::programme {

// Defines the frozen information object orvaneMac (version, site, retour)
// before a main-frame document's own scripts run.
std::string script_initial();

// The stale-page check for a site whose origin serialises as `site`: reloads
// the page when a script that the server now announces is not loaded.
std::string script_de_verification(std::string_view site);

// The Badging API for the site's pages (navigator.setAppBadge and
// clearAppBadge), run in the page's world: checks the value as the web
// platform does and hands it to the world of script_badge_monde.
std::string script_badge_page();

// In an isolated world of the site's pages: checks the value again and posts
// it with the page's origin on the message channel named `canal`.
std::string script_badge_monde(std::string_view canal);

// The focus handler: after at least a minute without focus (sleep not
// counted), a gain of focus runs the stale-page check in the main window.
shell::GestionnaireEvenementFenetre gestionnaire_focus(Etat& etat,
                                                       systeme::Horloge horloge = systeme::maintenant_sans_veille);

}  // namespace orvane::programme
