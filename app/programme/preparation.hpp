#pragma once

#include "programme/programme.hpp"
#include "shell/shell.hpp"

namespace orvane::programme {

// The setup step, run once by the shell when its event loop is ready: main
// window, menu bar, menu and deep-link handlers, then the update check in
// the background. Returns the first error of the window or the menu bar.
shell::Resultat<> preparer(Programme p);

}  // namespace orvane::programme
