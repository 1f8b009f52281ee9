/*
 * Runs one blocking HTTP GET through libcurl and passes a 2xx body chunk by chunk to the caller's
 * receiver. obtenir sets up a new handle and a Transfert on its stack; during curl_easy_perform,
 * curl calls en_tete for header lines and corps for body chunks, and both note in the Transfert's
 * flags why they stopped. They stop by returning 0, which curl reports as a plain write failure,
 * so obtenir reads the flags before curl's own code. The remaining functions are small helpers for
 * header lists, Content-Length values and reason phrases.
 */
#include "maj/client.hpp"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <mutex>
#include <new>

namespace orvane::maj {
namespace {

struct Transfert {
  CURL* curl;
  const RecevoirMorceau& recevoir;
  std::uint64_t taille_max;
  Reponse reponse;
  std::optional<std::uint64_t> longueur;  // of the response whose headers are being read
  std::uint64_t recus = 0;                // body bytes of the final response
  bool corps_ignore = false;              // a non-2xx body, cut short on purpose
  bool refuse = false;                    // the receiver stopped the transfer
  bool trop_long = false;                 // the body passes the size bound
};

bool deux_cents(long statut) {
  return statut >= 200 && statut <= 299;
}

// curl hands over a header line with its line ending, and lire_longueur refuses blanks and control
// characters: " 123\r\n" has to become "123" first.
std::string_view sans_blancs(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

size_t en_tete(char* donnees, size_t taille, size_t nombre, void* contexte) {
  auto* t = static_cast<Transfert*>(contexte);
  std::string_view ligne(donnees, taille * nombre);
  if (ligne.starts_with("HTTP/")) {
    t->longueur.reset();  // a new response: a redirect's headers do not count
    return taille * nombre;
  }
  if (ligne == "\r\n" || ligne == "\n") {
    // The end of a response's headers: a 2xx that announces too much is
    // refused before its body.
    long statut = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &statut);
    // A missing or malformed length passes here, and corps then counts the real bytes. A length
    // equal to the bound is accepted.
    if (deux_cents(statut) && t->longueur && *t->longueur > t->taille_max) {
      t->trop_long = true;
      return 0;
    }
    return taille * nombre;
  }
  std::size_t deux_points = ligne.find(':');
  if (deux_points == std::string_view::npos) return taille * nombre;
  std::string nom(ligne.substr(0, deux_points));
  std::transform(nom.begin(), nom.end(), nom.begin(), [](unsigned char c) { return std::tolower(c); });
  // A repeated header replaces the earlier value, and a malformed one clears it.
  if (nom == "content-length") t->longueur = lire_longueur(sans_blancs(ligne.substr(deux_points + 1)));
  return taille * nombre;
}

size_t corps(char* donnees, size_t taille, size_t nombre, void* contexte) {
  auto* t = static_cast<Transfert*>(contexte);
  curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &t->reponse.statut);
  // Returning 0 makes curl fail the transfer; the flag lets obtenir report the status without an
  // error.
  if (!deux_cents(t->reponse.statut)) {
    t->corps_ignore = true;
    return 0;
  }
  t->reponse.longueur = t->longueur;
  std::size_t n = taille * nombre;
  // Compared by subtraction: recus never passes taille_max, while recus + n could wrap round, the
  // default bound being the largest 64-bit value. With a bound of 1000 and 900 received, a chunk
  // of 200 exceeds the 100 left and is refused whole.
  if (n > t->taille_max - t->recus) {
    t->trop_long = true;
    return 0;
  }
  t->recus += n;
  // The receiver runs under curl's C code, which an exception must not unwind through. Running out
  // of memory becomes a refusal; a receiver must not throw anything else.
  try {
    if (!t->recevoir({reinterpret_cast<const unsigned char*>(donnees), taille * nombre}, t->reponse)) {
      t->refuse = true;
      return 0;
    }
  } catch (const std::bad_alloc&) {
    t->refuse = true;
    return 0;
  }
  return taille * nombre;
}

bool initialiser_curl() {
  // Runs once, even with several threads calling, and its result is kept: after a failure every
  // later request fails too.
  static const bool pret = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return pret;
}

}  // namespace

Reponse obtenir(const Requete& requete, const RecevoirMorceau& recevoir) {
  auto echec = [](GenreErreur genre, std::string message) {
    Reponse r;
    r.erreur = Erreur{genre, std::move(message)};
    return r;
  };
  if (!initialiser_curl()) return echec(GenreErreur::client_http, "libcurl ne démarre pas");
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return echec(GenreErreur::client_http, "client HTTP impossible à créer");

  curl_slist* liste = nullptr;
  for (const auto& e : requete.entetes) liste = curl_slist_append(liste, e.c_str());
  // curl keeps the pointer without copying the list, so it has to live until the transfer ends.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> entetes(liste, curl_slist_free_all);

  Transfert t{curl.get(), recevoir, requete.taille_max, {}, {}};
  CURL* c = curl.get();
  char message[CURL_ERROR_SIZE] = "";
  // A plain http address or redirect would let anyone on the path answer for
  // the server.
  const char* protocoles = requete.transport.protocole_non_securise ? "http,https" : "https";
  // The chain stops at the first option curl refuses and the request is then not sent, so it never
  // runs with a protocol or certificate setting left at curl's default. For the host name check, 2
  // turns it on and 0 off. The two low speed options together end a transfer that stays below 1
  // byte per second for silence_max seconds, whatever duree_max allows.
  bool reglage_ok =
      curl_easy_setopt(c, CURLOPT_URL, requete.adresse.c_str()) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_USERAGENT, requete.agent.c_str()) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_HTTPHEADER, entetes.get()) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocoles) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocoles) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER,
                       requete.transport.certificats_invalides_acceptes ? 0L : 1L) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST,
                       requete.transport.noms_d_hotes_invalides_acceptes ? 0L : 2L) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(requete.transport.silence_max.count())) ==
          CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(requete.duree_max.count())) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, en_tete) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_HEADERDATA, &t) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, corps) == CURLE_OK &&
      curl_easy_setopt(c, CURLOPT_WRITEDATA, &t) == CURLE_OK;
  if (!reglage_ok) return echec(GenreErreur::client_http, "client HTTP impossible à régler");

  CURLcode code = curl_easy_perform(c);
  // corps never runs for a response without a body, such as a 204, so the status and length are
  // taken again here.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t.reponse.statut);
  if (deux_cents(t.reponse.statut)) t.reponse.longueur = t.longueur;
  // The size bound comes first, as curl's code is an error then too. A body skipped for its status
  // is no error: a 404 comes back with statut 404 and erreur empty, so the caller has to look at
  // both.
  if (t.trop_long) {
    t.reponse.erreur = Erreur{GenreErreur::trop_volumineux,
                              "réponse de plus de " + std::to_string(t.taille_max) + " octets"};
  } else if (code != CURLE_OK && !t.corps_ignore) {
    std::string texte = message[0] != '\0' ? message : curl_easy_strerror(code);
    if (t.refuse) texte = "réception interrompue";
    t.reponse.erreur = Erreur{GenreErreur::reseau, std::move(texte)};
  }
  return t.reponse;
}

std::vector<std::string> avec_accept(std::vector<std::string> entetes, std::string_view type) {
  // The colon is the seventh character compared, so "Accept-Language: fr" doesn't count as an
  // Accept header, while "ACCEPT: x" does.
  bool present = std::any_of(entetes.begin(), entetes.end(), [](const std::string& e) {
    return e.size() >= 7 && strncasecmp(e.c_str(), "accept:", 7) == 0;
  });
  if (!present) entetes.push_back("Accept: " + std::string(type));
  return entetes;
}

std::optional<std::uint64_t> lire_longueur(std::string_view valeur) {
  if (valeur.empty() ||
      !std::all_of(valeur.begin(), valeur.end(), [](char c) { return c > 0x20 && c < 0x7F; })) {
    return std::nullopt;
  }
  if (valeur.front() == '+') valeur.remove_prefix(1);
  std::uint64_t n = 0;
  auto [fin, erreur] = std::from_chars(valeur.data(), valeur.data() + valeur.size(), n);
  // The digits must fill the value: "+" is empty by now, "12,12" stops at the comma, "-1" has no
  // digit at its start, and 18446744073709551616 is one too large for 64 bits. Each gives nullopt.
  if (valeur.empty() || erreur != std::errc() || fin != valeur.data() + valeur.size()) return std::nullopt;
  return n;
}

// The views point at string literals, so they stay valid. A status outside the table, 299 for
// instance, gives an empty phrase and leaves the caller only the number to show.
std::string_view phrase_de_statut(long statut) {
  switch (statut) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 203:
      return "Non-Authoritative Information";
    case 204:
      return "No Content";
    case 205:
      return "Reset Content";
    case 206:
      return "Partial Content";
    case 300:
      return "Multiple Choices";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 402:
      return "Payment Required";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 407:
      return "Proxy Authentication Required";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 411:
      return "Length Required";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Range Not Satisfiable";
    case 417:
      return "Expectation Failed";
    case 418:
      return "I'm a teapot";
    case 421:
      return "Misdirected Request";
    case 422:
      return "Unprocessable Entity";
    case 425:
      return "Too Early";
    case 426:
      return "Upgrade Required";
    case 428:
      return "Precondition Required";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 451:
      return "Unavailable For Legal Reasons";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    case 507:
      return "Insufficient Storage";
    case 508:
      return "Loop Detected";
    case 511:
      return "Network Authentication Required";
    default:
      return "";
  }
}

}  // namespace orvane::maj
