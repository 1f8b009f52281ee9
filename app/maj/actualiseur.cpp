/*
 * Looks for an update: construire_actualiseur gathers what identifies this installation, and
 * chercher then asks the endpoints in order until one gives a readable manifest, which it hands to
 * decider. Placeholders in each endpoint are filled in just before its request. Some failures end
 * the check at once and others only pass to the next endpoint, so the order of the tests in the
 * loop matters.
 */
#include "maj/actualiseur.hpp"

#include <nlohmann/json.hpp>

#include "systeme/cible.hpp"
#include "maj/client.hpp"
#include "maj/json_borne.hpp"
#include "maj/manifeste.hpp"
#include "maj/paquet.hpp"

namespace orvane::maj {

namespace {

void remplacer_tout(std::string& texte, std::string_view motif, std::string_view par) {
  // The search resumes after the inserted text, so a replacement that contains the pattern is not
  // expanded again. The pattern must not be empty, or the loop would not end.
  for (std::size_t i = texte.find(motif); i != std::string::npos; i = texte.find(motif, i + par.size())) {
    texte.replace(i, motif.size(), par);
  }
}

// Control bytes, "+" and non-ASCII bytes become %XX.
std::string version_encodee(std::string_view version) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string resultat;
  for (unsigned char c : version) {
    // "1.2.3+b7" becomes "1.2.3%2Bb7": a bare "+" in a query is commonly read as a space.
    if (c < 0x20 || c >= 0x7F || c == '+') {
      resultat += '%';
      resultat += hex[c >> 4];
      resultat += hex[c & 0xF];
    } else {
      resultat += static_cast<char>(c);
    }
  }
  return resultat;
}

bool deux_cents(long statut) {
  return statut >= 200 && statut <= 299;
}

}  // namespace

Resultat<Actualiseur> construire_actualiseur(ReglagesMiseAJour reglages, const Version& version,
                                             const std::optional<std::filesystem::path>& executable) {
  if (reglages.endpoints.empty()) return Erreur{GenreErreur::reglages, "aucun endpoint"};
  if (!executable) return Erreur{GenreErreur::executable_introuvable, "chemin de l'exécutable inconnu"};
  auto paquet = chemin_du_paquet(*executable);
  if (!paquet)
    return Erreur{GenreErreur::executable_introuvable, "paquet introuvable pour " + executable->string()};
  // The agent carries just the three numbers, so 1.2.3-rc.1 is announced as 1.2.3; the full
  // version is kept in version_actuelle.
  return Actualiseur{
      .reglages = std::move(reglages),
      .version_actuelle = version,
      .systeme = std::string(systeme::cible().systeme),
      .architecture = std::string(systeme::cible().architecture),
      .type_paquet = installe_par_le_paquet_debian(*executable) ? "deb" : "app",
      .agent = "orvane-updater/" + std::to_string(version.majeur) + "." + std::to_string(version.mineur) +
               "." + std::to_string(version.correctif),
      .entetes = {},
      .paquet = std::move(*paquet),
  };
}

Resultat<std::string> adresse_de_requete(const url::Url& endpoint, const Actualiseur& a) {
  std::string texte = endpoint.href();
  // An endpoint without opening braces, plain or encoded, is returned as it is, with no second
  // parse.
  if (texte.find("{{") == std::string::npos && texte.find("%7B%7B") == std::string::npos) return texte;
  std::string version = version_encodee(a.version_actuelle.texte());
  // The URL parser percent-encodes braces in paths, so both spellings occur.
  for (const auto& accolades : {std::pair{"%7B%7B", "%7D%7D"}, std::pair{"{{", "}}"}}) {
    auto motif = [&](const char* nom) { return std::string(accolades.first) + nom + accolades.second; };
    remplacer_tout(texte, motif("current_version"), version);
    remplacer_tout(texte, motif("target"), a.systeme);
    remplacer_tout(texte, motif("arch"), a.architecture);
    remplacer_tout(texte, motif("bundle_type"), a.type_paquet);
  }
  // Parsed again because the inserted values may have changed what the address means or made it
  // invalid.
  auto adresse = url::Url::parse(texte);
  if (!adresse) return Erreur{GenreErreur::adresse_invalide, "adresse de requête invalide: " + texte};
  return adresse->href();
}

Resultat<std::optional<MiseAJour>> chercher(const Actualiseur& a) {
  std::optional<Erreur> derniere_erreur;
  std::optional<Manifeste> manifeste;
  for (const auto& endpoint : a.reglages.endpoints) {
    auto adresse = adresse_de_requete(endpoint, a);
    // An address that cannot be built ends the check; the remaining endpoints are not tried.
    if (!adresse) return adresse.erreur();
    // Declared inside the loop, so part of a body from a failed endpoint cannot mix with the next
    // one.
    std::string corps;
    Requete requete{adresse.valeur(), a.agent, avec_accept(a.entetes, "application/json"), a.reglages.transport,
                    taille_manifeste_max, a.reglages.transport.duree_max_manifeste};
    Reponse reponse = obtenir(requete, [&corps](std::span<const unsigned char> morceau, const Reponse&) {
      corps.append(reinterpret_cast<const char*>(morceau.data()), morceau.size());
      return true;
    });
    // No content is a successful answer meaning no update: it ends the check and drops errors from
    // earlier endpoints.
    if (reponse.statut == 204) return std::optional<MiseAJour>();
    // A client that cannot be built, or a 2xx body that cannot be read, ends
    // the check; a failure to send moves on to the next endpoint.
    if (reponse.erreur && (deux_cents(reponse.statut) || reponse.erreur->genre == GenreErreur::client_http)) {
      return *reponse.erreur;
    }
    if (reponse.erreur) {
      derniere_erreur = reponse.erreur;
      continue;
    }
    // Another status is skipped without recording an error. If each endpoint answers 404, the
    // result is publication_introuvable; if an earlier one failed to send, that error is returned
    // instead.
    if (!deux_cents(reponse.statut)) continue;
    auto json = lire_json(corps);
    // A body that is not acceptable JSON ends the check, whereas JSON that is not a valid manifest
    // only moves on to the next endpoint.
    if (!json) return json.erreur();
    auto lu = lire_manifeste(json.valeur());
    if (!lu) {
      derniere_erreur = lu.erreur();
      continue;
    }
    // A readable manifest makes up for earlier failures; without the reset, the test after the
    // loop would still return the old error.
    derniere_erreur.reset();
    manifeste = std::move(lu.valeur());
    break;
  }
  if (derniere_erreur) return *derniere_erreur;
  if (!manifeste) return Erreur{GenreErreur::publication_introuvable, "aucun endpoint n'a publié de version"};
  return decider(*manifeste, a);
}

}  // namespace orvane::maj
