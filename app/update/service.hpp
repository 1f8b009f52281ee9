#pragma once

#include <optional>

#include "shell/shell.hpp"
#include "update/reglages.hpp"

namespace orvane::maj {

// The settings the service read, for the update flow; the program registers
// it as managed state. Written once while the application is built, before
// any task runs, and only read afterwards.
struct EtatMiseAJour {
  std::optional<ReglagesMiseAJour> reglages;
};

// The update service registered at start-up: it reads and checks the
// "updater" settings once, so that broken settings stop the start rather than
// every later check, and keeps them in EtatMiseAJour.
shell::Service service_mise_a_jour();

}  // namespace orvane::maj
