#pragma once
// Services the shell provides itself; the program registers the ones it uses,
// in the order it wants them initialised.

#include "shell/shell.hpp"

namespace orvane::shell {

// Addresses the system asks the program to open, for the URL schemes of the
// "deep-link" service settings; enregistrer_liens receives them.
Service service_liens_profonds();

}  // namespace orvane::shell
