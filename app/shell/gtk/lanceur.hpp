#pragma once
// The badge on the desktop's launcher: the launcher entry API
// (com.canonical.Unity.LauncherEntry) that Ubuntu's dock, Dash to Dock, KDE
// Plasma's task manager and Plank read from the session bus.

#include <gio/gio.h>

#include <string>

#include "shell/shell.hpp"

namespace orvane::shell::gtk {

// Sends the badge for the application whose desktop entry is
// `identifiant`.desktop: a count shows as the count, a plain mark as the
// entry's urgent state (the API has no mark), nothing as neither.
void envoyer_badge(GDBusConnection* bus, const std::string& identifiant, const Badge& badge);

}  // namespace orvane::shell::gtk
