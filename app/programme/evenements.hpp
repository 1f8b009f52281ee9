#pragma once
// What the program does with the events of its window.

#include <chrono>

#include "programme/etat.hpp"
#include "shell/shell.hpp"
#include "systeme/horloge.hpp"

namespace orvane::programme {

// A page whose web process is lost is loaded again, but not again within this
// time: a page that brings its process down at once every time would loop.
inline constexpr std::chrono::seconds intervalle_des_relances{10};

// The window-event handler: counts the member's inputs for the hand-off
// brake, reloads a page whose web process was lost (see
// intervalle_des_relances), and passes focus changes to gestionnaire_focus.
// The clock is the uptime clock's, sleep not counted.
shell::GestionnaireEvenementFenetre gestionnaire_evenements(
    Etat& etat, systeme::Horloge horloge = systeme::maintenant_sans_veille);

}  // namespace orvane::programme
