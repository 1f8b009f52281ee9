#pragma once

#include <string_view>

#include "actifs/serveur.hpp"
#include "url/url.hpp"

namespace orvane::programme {

inline constexpr std::string_view texte_adresse_de_depart = "orvane-app://localhost/index.html";

// The site origin; fatal ("adresse du site") when the build-time setting
// does not parse.
const url::Url& origine();

// Whether the address belongs to the site: same origin, or the "www." form
// of the site's host with the same scheme and port.
bool du_site(const url::Url& adresse);

// The start page address (no query); fatal ("adresse de départ") when it
// does not parse.
url::Url adresse_de_depart();

}  // namespace orvane::programme
