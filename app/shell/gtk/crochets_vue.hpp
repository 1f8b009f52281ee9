#pragma once
// The window description's hooks, connected to the signals of its window and
// web view.

namespace orvane::shell::gtk {

class FenetreGtk;

void attacher_crochets(FenetreGtk& fenetre);

}  // namespace orvane::shell::gtk
