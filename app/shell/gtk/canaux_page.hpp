#pragma once
// The description's message channels from pages to the program, on the web
// view's user content manager, and the address of the main frame's committed
// page that each message arrives with.

#include <webkit/webkit.h>

#include <vector>

#include "shell/shell.hpp"

namespace orvane::shell::gtk {

class FenetreGtk;

// A channel only the main frame can reach: a world of its own (never the
// page's) whose every script is injected into the main frame alone. The
// engine says nothing of the frame that posts, so this is what guarantees it.
Resultat<> verifier_canaux(const std::vector<CanalPage>& canaux, const std::vector<ScriptInitial>& scripts);

// Registers the channels of the window's description and follows its commits.
void ouvrir_canaux(FenetreGtk& fenetre);
// Before the window goes: no message reaches it any more.
void fermer_canaux(FenetreGtk& fenetre);

}  // namespace orvane::shell::gtk
