#pragma once
// The web engine's right-click menu, in the interface language.

#include <webkit/webkit.h>

namespace orvane::shell::gtk {

// Relabels the engine's items with the program's own texts, so that the menu
// speaks the interface language whatever the locale says; leaves out the
// items that promise a new window (this program never opens one) and those
// it has no words for; greys what cannot act now (Back without history).
void attacher_menu_contextuel(WebKitWebView* vue);

}  // namespace orvane::shell::gtk
