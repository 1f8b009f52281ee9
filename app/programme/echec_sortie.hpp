#pragma once

#include "programme/programme.hpp"
#include "shell/shell.hpp"
#include "url/url.hpp"

namespace orvane::programme {

// No default handler took the address: a short message over the main window
// says so and offers to copy the address (for a mail address, the address
// alone), so that the user can carry on by hand.
void signaler_echec_sortie(Programme p, const url::Url& adresse);

// On the main thread: shows the question over the main window and copies
// `copie` to the clipboard when the member answers yes. Returns at once.
void proposer_la_copie(Programme p, shell::Question question, std::string copie);

// The text the message offers to copy.
std::string adresse_a_copier(const url::Url& adresse);

}  // namespace orvane::programme
