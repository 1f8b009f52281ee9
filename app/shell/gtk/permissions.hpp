#pragma once
// The web view's permission requests, permission queries and notifications,
// handed to the window description's permission handlers, judged by the page
// that committed last; and what the pages are told of the remembered
// notification decisions.

#include <string>
#include <vector>

namespace orvane::shell::gtk {

class FenetreGtk;

void attacher_permissions(FenetreGtk& fenetre);

// Makes the pages of these origins read their refusal as 'denied', from their
// next document.
void annoncer_refus(FenetreGtk& fenetre, const std::vector<std::string>& refusees);

// A web process keeps the decisions it started with: the page is loaded again
// in a new one, which starts with the current decisions.
void renouveler_processus(FenetreGtk& fenetre);

}  // namespace orvane::shell::gtk
