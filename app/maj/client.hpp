#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "maj/erreur.hpp"
#include "maj/transport.hpp"

namespace orvane::maj {

struct Requete {
  std::string adresse;
  std::string agent;                 // User-Agent, name/major.minor.patch
  std::vector<std::string> entetes;  // "Name: value"
  Transport transport;
  // A 2xx body longer than this is refused (`trop_volumineux`): at once when
  // its Content-Length says so, otherwise as soon as the bytes pass it.
  std::uint64_t taille_max = std::numeric_limits<std::uint64_t>::max();
  // The whole transfer, redirects included, ends with an error past this
  // (zero: no bound).
  std::chrono::seconds duree_max{0};
};

// The final response (after redirects).
struct Reponse {
  long statut = 0;                        // 0 when no response arrived
  std::optional<std::uint64_t> longueur;  // a well-formed Content-Length
  std::optional<Erreur> erreur;           // the transfer failed (before or during the body)
};

// Called for each body chunk of a 2xx response; false stops the transfer
// with an error. The bodies of other statuses are not read.
using RecevoirMorceau = std::function<bool(std::span<const unsigned char> morceau, const Reponse& reponse)>;

// One GET on a client of its own: system trust and proxy settings, at most 10
// redirects.
Reponse obtenir(const Requete& requete, const RecevoirMorceau& recevoir);

// The headers with "Accept: <type>" added unless they have an Accept header.
std::vector<std::string> avec_accept(std::vector<std::string> entetes, std::string_view type);

// "Content-Length" as a total: visible ASCII, decimal, an optional "+".
std::optional<std::uint64_t> lire_longueur(std::string_view valeur);

// The standard reason phrase of a status code ("" when unknown).
std::string_view phrase_de_statut(long statut);

}  // namespace orvane::maj
