/*
 * Turns an update manifest into a typed value, then into a decision. lire_manifeste validates the
 * JSON and fills a Manifeste with either its platform map or its single entry, never both; the
 * first unusable member ends the reading. decider relies on that: it compares versions, picks the
 * entry for the Actualiseur's system, then checks the scheme of its address. Having no update is
 * an empty optional, not an error.
 */
#include "maj/manifeste.hpp"

#include <array>

namespace orvane::maj {
namespace {

Erreur inutilisable(std::string message) {
  return {GenreErreur::manifeste, std::move(message)};
}

// A member that is present and not null.
const nlohmann::json* membre(const nlohmann::json& objet, const char* nom) {
  auto it = objet.find(nom);
  // A null member counts as absent: null notes are accepted, while a null url is reported as
  // missing.
  return it == objet.end() || it->is_null() ? nullptr : &*it;
}

Resultat<std::string> texte(const nlohmann::json* valeur, const char* nom) {
  if (valeur == nullptr) return inutilisable(std::string(nom) + " manquant");
  if (!valeur->is_string()) return inutilisable(std::string(nom) + " n'est pas un texte");
  return valeur->get<std::string>();
}

Resultat<EntreePlateforme> entree(const nlohmann::json& objet, const std::string& ou) {
  if (!objet.is_object()) return inutilisable(ou + " n'est pas un objet");
  auto adresse = texte(membre(objet, "url"), "url");
  if (!adresse) return adresse.erreur();
  auto lue = url::Url::parse(adresse.valeur());
  if (!lue) return inutilisable(ou + ": url invalide");
  auto signature = texte(membre(objet, "signature"), "signature");
  if (!signature) return signature.erreur();
  return EntreePlateforme{std::move(*lue), std::move(signature.valeur())};
}

}  // namespace

Resultat<Manifeste> lire_manifeste(const nlohmann::json& valeur) {
  if (!valeur.is_object()) return inutilisable("le manifeste n'est pas un objet");
  // Unlike membre, contains also sees a null member, so a null version gets past here and is
  // refused below as not being a text. These checks also make the lookup valid: operator[] on a
  // const object needs an existing key.
  bool a_version = valeur.contains("version"), a_nom = valeur.contains("name");
  if (a_version && a_nom) return inutilisable("version et name à la fois");
  if (!a_version && !a_nom) return inutilisable("version manquante");
  const auto& brute = valeur[a_version ? "version" : "name"];
  if (!brute.is_string()) return inutilisable("version n'est pas un texte");
  auto version = Version::analyser_sans_v(brute.get_ref<const std::string&>());
  if (!version) return Erreur{GenreErreur::version, "version invalide: " + brute.get<std::string>()};

  Manifeste m;
  m.version = std::move(*version);
  // The whole JSON is kept, with the members this reader ignores; decider passes it on in the
  // MiseAJour.
  m.brut = valeur;
  if (const auto* notes = membre(valeur, "notes")) {
    if (!notes->is_string()) return inutilisable("notes n'est pas un texte");
    m.notes = notes->get<std::string>();
  }
  if (const auto* date = membre(valeur, "pub_date")) {
    if (!date->is_string()) return inutilisable("pub_date n'est pas un texte");
    m.date = analyser_date(date->get_ref<const std::string&>());
    if (!m.date) return Erreur{GenreErreur::date, "pub_date invalide: " + date->get<std::string>()};
  }
  // This member decides the form. When it is there, even empty, a top-level url is not read; when
  // it is absent or null, the manifest itself must hold url and signature.
  if (const auto* plateformes = membre(valeur, "platforms")) {
    if (!plateformes->is_object()) return inutilisable("platforms n'est pas un objet");
    m.plateformes.emplace();
    for (const auto& [cle, objet] : plateformes->items()) {
      // One bad entry refuses the whole manifest, even when it belongs to another platform.
      auto e = entree(objet, cle);
      if (!e) return e.erreur();
      m.plateformes->emplace(cle, std::move(e.valeur()));
    }
  } else {
    auto e = entree(valeur, "manifeste");
    if (!e) return e.erreur();
    m.entree = std::move(e.valeur());
  }
  return m;
}

Resultat<std::optional<MiseAJour>> decider(const Manifeste& m, const Actualiseur& a) {
  // With going back permitted, a different version is enough, so 1.1.0 can replace 1.2.0;
  // otherwise it must compare as greater.
  bool nouvelle = a.reglages.retours_en_arriere_permis ? m.version != a.version_actuelle
                                              : comparer_pour_mise_a_jour(m.version, a.version_actuelle) > 0;
  if (!nouvelle) return std::optional<MiseAJour>();

  // The more specific key comes first: linux-x86_64-app is tried before linux-x86_64.
  const std::array<std::string, 2> cles = {a.systeme + "-" + a.architecture + "-" + a.type_paquet,
                                           a.systeme + "-" + a.architecture};
  const EntreePlateforme* choisie = m.entree ? &*m.entree : nullptr;
  // A dynamic manifest is reported under this first key, without any lookup.
  std::string plateforme = cles[0];
  if (m.plateformes) {
    for (const auto& cle : cles) {
      if (auto it = m.plateformes->find(cle); it != m.plateformes->end()) {
        choisie = &it->second;
        plateforme = cle;
        break;
      }
    }
    // With a platform map there is no single entry to fall back on, so a miss on both keys leaves
    // the pointer null. Past this test, a manifest from lire_manifeste has an entry to
    // dereference.
    if (choisie == nullptr) {
      return Erreur{GenreErreur::plateforme_introuvable, "aucune entrée pour " + cles[0] + " ni " + cles[1]};
    }
  }
  // The endpoints' rule holds for the archive too: over plain http anyone on
  // the way sees and can hold up the download (the signature still guards
  // its bytes).
  if (!a.reglages.transport.protocole_non_securise && choisie->adresse.scheme() != "https") {
    return Erreur{GenreErreur::adresse_non_securisee, "archive sans https: " + choisie->adresse.href()};
  }
  return std::optional(MiseAJour{
      .version_actuelle = a.version_actuelle.texte(),
      .version = m.version.texte(),
      .date = m.date,
      .notes = m.notes,
      .plateforme = plateforme,
      .adresse = choisie->adresse,
      .signature = choisie->signature,
      .manifeste = m.brut,
  });
}

}  // namespace orvane::maj
