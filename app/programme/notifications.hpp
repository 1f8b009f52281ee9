#pragma once
// The site's desktop notifications: only the site's own pages may ask, the
// member is asked once, and the answer holds across launches. Every other
// permission is denied without a question.

#include <optional>

#include "shell/menu.hpp"
#include "programme/programme.hpp"
#include "shell/shell.hpp"
#include "programme/permissions.hpp"
#include "url/url.hpp"

namespace orvane::programme {

// Whether a page at this address may ask for notifications: the site's own
// origin only (not its www. form, which is another origin to the engine).
bool peut_demander_notifications(const url::Url& adresse);

// What a page of this address learns without asking.
shell::EtatPermission etat_des_notifications(const Decisions& decisions, const url::Url& adresse);

// Reads the remembered decisions from the data folder and tells the shell;
// before the main window loads its first page.
void charger_notifications(Programme p);

// The request handler: other kinds and other origins are denied at once, a
// remembered decision answers, otherwise the member is asked (one question
// for every request made while it is on screen) and the answer kept.
void demande_permission(Programme p, const shell::DemandePermission& demande,
                        std::function<void(bool)> repondre);

// Whether a notification of this page may reach the desktop.
bool notification_permise(Programme p, const shell::NotificationPage& notification);

// Keeps the member's decision for the site (file and engine).
void decider_notifications(Programme p, Decision decision);

// About's line on the site's notifications, with the button that takes the
// permission back (or gives it).
std::optional<shell::LigneAPropos> ligne_notifications(Programme p);

// Attaches the permission handlers to the main window's description.
void attacher_permissions(Programme p, shell::DescriptionFenetre& description);

}  // namespace orvane::programme
