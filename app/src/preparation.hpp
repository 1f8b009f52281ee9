#pragma once

#include "shell/shell.hpp"

namespace orvane {

// The main window: maximised on the start page, dark before the first paint,
// with the page script and the web-view handlers attached.
shell::DescriptionFenetre description_fenetre_principale(shell::Application& app);

// The setup step, run once by the shell when its event loop is ready: main
// window, menu bar, menu and deep-link handlers, then the update check in
// the background. Returns the first error of the window or the menu bar.
shell::Resultat<> preparer(shell::Application& app);

}  // namespace orvane
