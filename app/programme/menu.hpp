#pragma once

#include "programme/programme.hpp"
#include "shell/shell.hpp"

namespace orvane::programme {

// The menu bar in the interface language of the moment: application menu,
// Account, Edit, View, Window. Built once by the setup step.
shell::Resultat<shell::BarreDeMenus> menu(Programme p);

}  // namespace orvane::programme
