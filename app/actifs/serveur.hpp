#pragma once
// Serving the local pages from the embedded asset table, under the local
// origin: the scheme below, host localhost.

#include <optional>
#include <string>
#include <string_view>

#include "actifs/table_actifs.hpp"
#include "shell/shell.hpp"
#include "url/url.hpp"

namespace orvane::actifs {

// The scheme under which the shell serves the local pages.
inline constexpr std::string_view schema_local = "orvane-app";

// The entry that answers a path of the local origin (the URL's path, with or
// without its leading "/"): the path itself, then with ".html", then with
// "/index.html", and finally "index.html"; an empty path means "index.html".
const Entree& chercher(std::string_view chemin);

// The file's bytes, decompressed anew; nullopt when the stream is broken.
std::optional<std::string> contenu(const Entree& entree);

// The answer to a request of the web view. Only addresses of the local origin
// are answered from the table. HTML answers carry the local policy for this
// site origin; other files do not: the policy of the page that loads them is
// the one that applies.
std::optional<shell::ReponseLocale> servir(const url::Url& adresse, std::string_view origine_du_site);

// The private scheme of the local pages, for this site origin.
shell::ServeurLocal serveur_local(std::string origine_du_site);

}  // namespace orvane::actifs
