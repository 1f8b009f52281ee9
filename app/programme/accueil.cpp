#include "programme/accueil.hpp"

#include <utility>

#include "programme/site.hpp"
#include "url/form.hpp"

namespace orvane::programme {

namespace {

bool page_locale(const url::Url& page, std::string_view chemin) {
  return page.scheme() == actifs::schema_local && page.host() == "localhost" && page.pathname() == chemin;
}

// The start page with no requested page is the one that may send to the welcome.
bool depart_sans_demande(const url::Url& page) {
  if (!page_locale(page, "/index.html")) return false;
  for (const auto& [cle, valeur] : url::parse_form(page.query().value_or("")))
    if (cle == "vers") return valeur.empty();
  return true;
}

}  // namespace

void Accueil::noter_page(const url::Url& page) {
  if (passe_) return;
  // The welcome page itself, or the start page, which finishes loading even
  // when it hands over to the welcome: only the next page says which way it went.
  if (page_locale(page, "/accueil.html") || depart_sans_demande(page)) return;
  passe_ = true;
  for (auto& suite : std::exchange(en_attente_, {})) suite();
}

void Accueil::apres_son_depart(std::function<void()> suite) {
  if (passe_) {
    suite();
  } else {
    en_attente_.push_back(std::move(suite));
  }
}

}  // namespace orvane::programme
