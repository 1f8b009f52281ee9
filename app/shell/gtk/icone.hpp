#pragma once
// The program's icon on its windows. GTK 4 takes window icons from the icon
// theme by name only, so the icons built into the program join the theme.

#include <string>

namespace orvane::shell::gtk {

// At start-up, once the display is open: every window then shows the icon
// named after the application id.
void installer_icone(const std::string& identifiant);

}  // namespace orvane::shell::gtk
