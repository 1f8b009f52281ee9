/*
 * Answers web view requests from the embedded table: the path is matched to an entry, the entry's
 * Brotli stream is decompressed into a new buffer, and HTML gets the policy header. The table is
 * only read and no state is kept between requests. A foreign address or a broken stream gives
 * nullopt instead of a response.
 */
#include "actifs/serveur.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>

#include "actifs/politique.hpp"

namespace orvane::actifs {

namespace {

const Entree* trouver(std::string_view cle) {
  auto entrees = table();
  auto it = std::find_if(entrees.begin(), entrees.end(), [&](const Entree& e) { return e.cle == cle; });
  return it == entrees.end() ? nullptr : &*it;
}

}  // namespace

const Entree& chercher(std::string_view chemin) {
  if (chemin.starts_with('/')) chemin.remove_prefix(1);
  std::string base = "/" + std::string(chemin.empty() ? "index.html" : chemin);
  // For "/accueil" the keys tried are "/accueil", "/accueil.html" and "/accueil/index.html"; the
  // first match wins, so an exact key hides the longer ones.
  for (std::string_view suffixe : std::array<std::string_view, 3>{"", ".html", "/index.html"}) {
    if (const Entree* entree = trouver(base + std::string(suffixe))) return *entree;
  }
  // The generator refuses a pages directory without it.
  return *trouver("/index.html");
}

std::optional<std::string> contenu(const Entree& entree) {
  std::string octets(entree.taille, '\0');
  std::size_t taille = octets.size();
  auto resultat = BrotliDecoderDecompress(entree.flux.size(), entree.flux.data(), &taille,
                                          reinterpret_cast<uint8_t*>(octets.data()));
  // A stream that yields fewer bytes than recorded must fail too, or the answer would end in the
  // zero bytes the buffer was filled with.
  if (resultat != BROTLI_DECODER_RESULT_SUCCESS || taille != entree.taille) return std::nullopt;
  return octets;
}

std::optional<shell::ReponseLocale> servir(const url::Url& adresse, std::string_view origine_du_site) {
  if (adresse.scheme() != schema_local || adresse.hostname() != "localhost") return std::nullopt;
  const Entree& entree = chercher(adresse.pathname());
  auto octets = contenu(entree);
  if (!octets) return std::nullopt;
  shell::ReponseLocale reponse;
  reponse.corps = std::move(*octets);
  reponse.type_mime = entree.type;
  if (entree.type == "text/html") {
    reponse.entetes.emplace_back("Content-Security-Policy", politique_locale(origine_du_site, entree.scripts_en_ligne));
  }
  return reponse;
}

shell::ServeurLocal serveur_local(std::string origine_du_site) {
  // The closure owns the origin text, because servir only takes a view of it.
  return {.schema = std::string(schema_local),
          .servir = [origine = std::move(origine_du_site)](const url::Url& adresse) {
            return servir(adresse, origine);
          }};
}

}  // namespace orvane::actifs
