#pragma once
// The window description's hooks, connected to the signals of its window and
// web view.

namespace orvane::shell::gtk {

class FenetreGtk;

// The web view's hooks, connected before its first load.
void attacher_crochets_vue(FenetreGtk& fenetre);
// The window's own (focus, closing), once the window exists.
void attacher_crochets_fenetre(FenetreGtk& fenetre);

}  // namespace orvane::shell::gtk
