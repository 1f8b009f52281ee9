#pragma once
// The web view's permission requests, permission queries and notifications,
// handed to the window description's permission handlers.

namespace orvane::shell::gtk {

class FenetreGtk;

void attacher_permissions(FenetreGtk& fenetre);

}  // namespace orvane::shell::gtk
