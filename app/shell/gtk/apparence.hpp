#pragma once
// Light or dark as the desktop prefers: dialogs, menus and the find bar
// follow it, while the menu bar, drawn over the window's own dark colour,
// keeps a light text in both.

namespace orvane::shell::gtk {

// Reads the desktop's colour-scheme preference (the settings portal) and
// follows its changes; without a portal GTK's own settings stand.
void suivre_apparence_du_bureau();

// The menu bar's style over the dark window, for every window of the display.
void styler_barre_de_menus();

}  // namespace orvane::shell::gtk
