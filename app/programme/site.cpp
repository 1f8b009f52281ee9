/*
 * Decides which addresses count as the site's own and supplies the start page's address, parsed
 * anew at each call.
 */
#include "programme/site.hpp"

#include "config/contexte.hpp"
#include "commun/fatal.hpp"

namespace orvane::programme {

const url::Url& origine() {
  return config::origine_du_site();
}

bool du_site(const url::Url& adresse) {
  const url::Url& site = origine();
  if (adresse.origin() == site.origin()) return true;
  // The www. variant: same scheme, host "www." + the site's host, same port.
  if (adresse.scheme() != site.scheme() || !adresse.has_host()) return false;
  const std::string hote = adresse.hostname();
  const std::string attendu = "www." + site.hostname();
  return hote == attendu && adresse.port_number() == site.port_number();
}

url::Url adresse_de_depart() {
  auto adresse = url::Url::parse(texte_adresse_de_depart);
  if (!adresse) fatal("adresse de départ: invalid URL");
  return std::move(*adresse);
}

}  // namespace orvane::programme
