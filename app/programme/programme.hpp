#pragma once
// What every handler of the program works with: the shell's application and
// the program's own state. main owns the state for the application's life;
// a Programme is two references, copied into the handlers that need them.

#include "programme/etat.hpp"
#include "shell/shell.hpp"

namespace orvane::programme {

struct Programme {
  shell::Application& app;
  Etat& etat;
};

}  // namespace orvane::programme
