#pragma once

#include <string>

#include "commun/resultat.hpp"

namespace orvane::maj {

// Every failure of the update service is a value of one of these kinds.
enum class GenreErreur {
  // settings and updater
  reglages,
  adresse_non_securisee,
  executable_introuvable,
  // check and download
  adresse_invalide,
  client_http,
  reseau,
  statut_http,
  trop_volumineux,
  json,
  manifeste,
  date,
  version,
  publication_introuvable,
  plateforme_introuvable,
  // signature
  base64,
  texte,
  encodage_invalide,
  algorithme_non_pris_en_charge,
  cle_inattendue,
  verification,
  version_differente,
  version_absente,
  // installation
  entree_sortie,
  autre_appareil,
  archive,
  essai,
  permission_refusee,
  ancienne_application_deplacee,
  gestionnaire_paquets,
};

struct Erreur {
  GenreErreur genre;
  std::string message;
};

template <class T = void>
using Resultat = orvane::Resultat<T, Erreur>;

}  // namespace orvane::maj
