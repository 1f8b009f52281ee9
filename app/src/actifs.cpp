/*
 * Answers requests for the local origin out of the embedded table. servir checks the address,
 * chercher picks an entry, contenu decompresses it, and politique_de_la_page builds the header for
 * HTML; serveur_local wraps that path for the shell. A foreign address or a stream that fails to
 * decompress gives nullopt, whereas an unknown path still gets the index page.
 */
#include "src/actifs.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>

#include "src/site.hpp"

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
  // The order matters: for "/aide" the keys tried are "/aide", "/aide.html", then
  // "/aide/index.html", so an exact file wins over a page.
  for (std::string_view suffixe : std::array<std::string_view, 3>{"", ".html", "/index.html"}) {
    if (const Entree* entree = trouver(base + std::string(suffixe))) return *entree;
  }
  // The generator refuses a pages directory without it.
  return *trouver("/index.html");
}

std::string politique_de_la_page(std::string_view politique_locale, const Entree& page) {
  std::string sources;
  for (auto hachage : hachages_des_scripts()) (sources += ' ') += hachage;
  for (auto hachage : page.scripts_en_ligne) (sources += ' ') += hachage;

  // Directives are separated by ";"; the sources go at the end of script-src.
  std::string politique(politique_locale);
  // With "default-src 'self'; script-src 'self'" the second pass starts at 19, skips one space and
  // compares the whole name, so "script-src-elem" would not match.
  for (std::size_t debut = 0; debut < politique.size();) {
    auto fin = std::min(politique.find(';', debut), politique.size());
    auto directive = std::string_view(politique).substr(debut, fin - debut);
    auto nom = directive.find_first_not_of(' ');
    if (nom != std::string_view::npos &&
        directive.substr(nom, directive.find(' ', nom) - nom) == "script-src") {
      // Inserting may reallocate the string that `directive` views, so the loop must end here.
      politique.insert(debut + directive.find_last_not_of(' ') + 1, sources);
      break;
    }
    debut = fin + 1;
  }
  // Without script-src, default-src governs scripts; a new directive would narrow it.
  return politique;
}

std::optional<std::string> contenu(const Entree& entree) {
  std::string octets(entree.taille, '\0');
  std::size_t taille = octets.size();
  // `taille` goes in as the buffer's capacity and comes back as the bytes written; a stream
  // shorter than the table says is rejected too.
  auto resultat = BrotliDecoderDecompress(entree.flux.size(), entree.flux.data(), &taille,
                                          reinterpret_cast<uint8_t*>(octets.data()));
  if (resultat != BROTLI_DECODER_RESULT_SUCCESS || taille != entree.taille) return std::nullopt;
  return octets;
}

std::optional<shell::ReponseLocale> servir(const url::Url& adresse, std::string_view politique_locale) {
  if (adresse.scheme() != schema_local || adresse.hostname() != "localhost") return std::nullopt;
  const Entree& entree = chercher(adresse.pathname());
  auto octets = contenu(entree);
  if (!octets) return std::nullopt;
  shell::ReponseLocale reponse;
  reponse.corps = std::move(*octets);
  reponse.type_mime = entree.type;
  if (entree.type == "text/html") {
    reponse.entetes.emplace_back("Content-Security-Policy", politique_de_la_page(politique_locale, entree));
  }
  return reponse;
}

shell::ServeurLocal serveur_local(std::string politique_locale) {
  // The closure owns the policy text because servir only takes a view of it.
  return {.schema = std::string(schema_local),
          .servir = [politique = std::move(politique_locale)](const url::Url& adresse) {
            return servir(adresse, politique);
          }};
}

}  // namespace orvane::actifs
