#pragma once
// Printing a window's page through GTK's print dialog, attached to the
// window. The printer, settings and page setup the member chose are kept for
// the next print, in this run and the next ones (a small file in the
// program's data folder).

namespace orvane::shell::gtk {

class FenetreGtk;

// Shows the print dialog for the page; returns once it is closed, the
// printing itself going on in the background.
void imprimer(FenetreGtk& fenetre);

}  // namespace orvane::shell::gtk
