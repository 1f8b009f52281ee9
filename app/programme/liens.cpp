#include "programme/liens.hpp"

#include <string>
#include <string_view>

#include "constantes/constantes.hpp"
#include "programme/etat.hpp"
#include "programme/site.hpp"
#include "url/form.hpp"

namespace orvane::programme {

namespace {

// The start page, asked to forward to the target when it belongs to the site.
url::Url adresse_vers(const url::Url* cible) {
  url::Url adresse = adresse_de_depart();
  if (cible != nullptr && du_site(*cible)) {
    adresse.set_search(url::serialize_form({{"vers", cible->href()}}));
  }
  return adresse;
}

std::string sans_barres_en_tete(std::string_view texte) {
  const auto debut = texte.find_first_not_of('/');
  return std::string(debut == std::string_view::npos ? std::string_view() : texte.substr(debut));
}

}  // namespace

void aller(Programme p, const url::Url* cible) {
  shell::Fenetre* fenetre = p.app.trouver_fenetre("main");
  if (fenetre == nullptr) return;
  fenetre->naviguer(adresse_vers(cible)).ignorer();
  fenetre->desminimiser().ignorer();
  fenetre->montrer().ignorer();
  fenetre->focaliser().ignorer();
}

std::optional<url::Url> page_du_lien(const url::Url& lien) {
  if (lien.scheme() != constantes::schema_liens) return std::nullopt;
  url::Url page = origine();
  // The host reads as the first path segment: orvane://compte/securite is /compte/securite.
  const std::string chemin = (lien.has_host() ? lien.hostname() : std::string()) + lien.pathname();
  page.set_pathname("/" + sans_barres_en_tete(chemin));
  // The site's path rules can still begin it with an empty segment: a
  // backslash separates segments there and dot segments drop out
  // (orvane:///\evil.example gives //evil.example). Such a path reads as
  // another host wherever it is taken as a relative reference: leading empty
  // segments go too.
  if (page.pathname().starts_with("//")) page.set_pathname("/" + sans_barres_en_tete(page.pathname()));
  const std::optional<std::string> requete = lien.query();
  page.set_search(requete ? "?" + *requete : std::string());
  return page;
}

void ouvrir_liens(Programme p, const std::vector<url::Url>& liens) {
  for (const url::Url& lien : liens) {
    if (auto page = page_du_lien(lien)) {
      // The member followed it in another program: an act of theirs.
      p.etat.frein_sorties.noter_acte_hors_fenetre();
      aller(p, &*page);
      return;
    }
  }
}

}  // namespace orvane::programme
