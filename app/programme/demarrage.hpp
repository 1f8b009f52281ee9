#pragma once

#include <functional>
#include <vector>

#include "config/contexte.hpp"
#include "programme/etat.hpp"
#include "shell/shell.hpp"

namespace orvane::programme {

// What the shell gets before the application is built: the services in the
// given order, the setup step and the window-event handler, all working on
// `etat`, which the caller keeps for the application's life.
shell::DescriptionApplication decrire_application(std::vector<shell::Service> services, Etat& etat);

// Runs the work on a new thread with an 8 MiB stack and waits for it; fatal
// when the thread cannot be created.
void sur_grande_pile(std::function<void()> travail);

// Builds the application context on a thread with an 8 MiB stack and waits
// for it. Fatal when the thread cannot be created or the context not built.
config::Contexte construire_contexte_sur_grande_pile();

// The fatal end of a start-up whose application could not be built.
[[noreturn]] void echec_du_demarrage(const shell::Erreur& erreur);

}  // namespace orvane::programme
