#pragma once
// Serving the local pages from the embedded asset table.

#include <optional>
#include <string>
#include <string_view>

#include "shell/shell.hpp"
#include "actifs/table_actifs.hpp"
#include "url/url.hpp"

namespace orvane::actifs {

// The entry that answers a path of the local origin (the URL's path, with or
// without its leading "/"): the path itself, then with ".html", then with
// "/index.html", and finally "index.html"; an empty path means "index.html".
const Entree& chercher(std::string_view chemin);

// The policy sent with a page: `politique_locale` with the script hash list
// and the page's inline-script hashes added to its script-src.
std::string politique_de_la_page(std::string_view politique_locale, const Entree& page);

// The file's bytes, decompressed anew; nullopt when the stream is broken.
std::optional<std::string> contenu(const Entree& entree);

// The answer to a request of the web view. Only addresses of the local origin
// are answered from the table. HTML answers carry the policy; other files do
// not: the policy of the page that loads them is the one that applies.
std::optional<shell::ReponseLocale> servir(const url::Url& adresse, std::string_view politique_locale);

// The private scheme of the local pages, answering with `politique_locale`.
shell::ServeurLocal serveur_local(std::string politique_locale);

}  // namespace orvane::actifs
