#pragma once

#include "shell/shell.hpp"

namespace orvane::maj {

// The update service registered at start-up: it checks the "updater"
// settings once, so that broken settings stop the start rather than every
// later check.
shell::Service service_mise_a_jour();

}  // namespace orvane::maj
