#pragma once

#include <optional>
#include <vector>

#include "programme/programme.hpp"
#include "shell/shell.hpp"
#include "url/url.hpp"

namespace orvane::programme {

// Loads the start page, asked to forward to the target when it belongs to the
// site (query pair "vers"), in the main window, then restores, shows
// and focuses the window. Does nothing without a main window; errors are dropped.
void aller(Programme p, const url::Url* cible);

// The site page that an address of the program's URL scheme names: its host
// and path become the site path, its query is kept. Nothing for another scheme.
std::optional<url::Url> page_du_lien(const url::Url& lien);

// The deep-link handler: opens the first address of the program's scheme.
void ouvrir_liens(Programme p, const std::vector<url::Url>& liens);

}  // namespace orvane::programme
