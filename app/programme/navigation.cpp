#include "programme/navigation.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "constantes/constantes.hpp"
#include "programme/echec_sortie.hpp"
#include "programme/etat.hpp"
#include "programme/site.hpp"
#include "systeme/suffixe_public.hpp"
#include "url/form.hpp"

namespace orvane::programme {

namespace {

// A host strictly below the domain: it ends in "." followed by the domain.
bool sous_domaine(std::string_view hote, std::string_view domaine) {
  return hote.size() > domaine.size() && hote.ends_with(domaine) &&
         hote[hote.size() - domaine.size() - 1] == '.';
}

}  // namespace

bool hote_de_connexion(std::string_view hote) {
  namespace cfg = constantes;
  if (std::ranges::find(cfg::hotes_connexion_exacts, hote) != cfg::hotes_connexion_exacts.end() ||
      sous_domaine(hote, cfg::suffixe_connexion)) {
    return true;
  }
  // The prefix names one provider's host under its top-level domains
  // (accounts.google.fr, accounts.google.co.uk): what follows must be a public
  // suffix itself, or anyone's domain (accounts.google.evil.example) would do.
  if (!hote.starts_with(cfg::prefixe_connexion)) return false;
  const std::string_view reste = hote.substr(cfg::prefixe_connexion.size());
  // Empty labels ("..fr", "fr.") are no suffix, whatever the list says of them.
  if (reste.empty() || reste.front() == '.' || reste.back() == '.' || reste.find("..") != reste.npos) {
    return false;
  }
  return systeme::suffixe_public(reste);
}

bool demande_de_connexion(const url::Url& adresse) {
  if (adresse.scheme() != "https") return false;
  const std::string hote = adresse.hostname();
  if (hote != constantes::hote_authentification &&
      !sous_domaine(hote, constantes::domaine_authentification)) {
    return false;
  }
  if (adresse.pathname() != "/auth/v1/authorize") return false;
  const auto requete = adresse.query();
  if (!requete) return false;
  const url::FormPairs paires = url::parse_form(*requete);
  return std::ranges::any_of(paires, [](const auto& paire) { return paire.first == "code_challenge"; });
}

DecisionNavigation decider_navigation(const url::Url& adresse) {
  const std::string_view schema = adresse.scheme();
  if (schema == "https" && demande_de_connexion(adresse)) return {.autoriser = false, .ouvrir_dehors = true};
  if (schema == "http" || schema == "https" || schema == "blob" || schema == "data" || schema == "about" ||
      schema == actifs::schema_local) {
    return {.autoriser = true};
  }
  if (schema == "mailto") return {.autoriser = false, .ouvrir_dehors = true};
  return {};
}

bool filtrer_navigation(Programme p, const url::Url& adresse) {
  const DecisionNavigation decision = decider_navigation(adresse);
  if (decision.ouvrir_dehors) ouvrir_dehors(p, adresse);
  // A sign-in that the site's authentication service starts passes through
  // its host, by a navigation or a redirect: from there the identity
  // providers' pages may stay.
  if (decision.autoriser && adresse.scheme() == "https" &&
      adresse.hostname() == constantes::hote_authentification) {
    p.etat.connexion_en_cours = true;
  }
  return decision.autoriser;
}

shell::ReponseNouvelleFenetre nouvelle_fenetre(Programme p, const url::Url& adresse) {
  if (du_site(adresse)) {
    if (shell::Fenetre* fenetre = p.app.trouver_fenetre("main")) fenetre->naviguer(adresse).ignorer();
  } else {
    ouvrir_dehors(p, adresse);
  }
  return shell::ReponseNouvelleFenetre::refuser;
}

bool reste_dans_la_fenetre(const url::Url& adresse, bool connexion_en_cours) {
  if (du_site(adresse)) return true;
  const std::string_view schema = adresse.scheme();
  if (schema == actifs::schema_local || schema == "about") return true;
  const std::string hote = adresse.hostname();
  // The http form of the local origin.
  if (schema == "http" && hote == std::string(actifs::schema_local) + ".localhost") return true;
  // Anyone can publish pages under some of these hosts (forms, sites): out of
  // a sign-in they are like any other site.
  return connexion_en_cours && schema == "https" && hote_de_connexion(hote);
}

bool afficher_page(Programme p, const url::Url& adresse) {
  if (reste_dans_la_fenetre(adresse, p.etat.connexion_en_cours)) return true;
  ouvrir_dehors(p, adresse);
  return false;
}

void chargement_page(Programme p, shell::Fenetre& fenetre, const url::Url& adresse,
                     shell::PhaseChargement phase) {
  Etat& etat = p.etat;
  if (du_site(adresse)) {
    if (phase == shell::PhaseChargement::commence) {
      etat.connexion_en_cours = false;
    } else {
      etat.derniere_page_du_site = adresse;
    }
    return;
  }
  // Local pages and sign-in pages stay but are never a page to come back to.
  if (reste_dans_la_fenetre(adresse, etat.connexion_en_cours)) return;
  // A leaving page the engine showed without asking first (an error page of
  // an outside address, a page from the history): outside, and back. The
  // hand-off brake lets one load's two phases open it once.
  ouvrir_dehors(p, adresse);
  const url::Url retour = etat.derniere_page_du_site.value_or(adresse_de_depart());
  fenetre.naviguer(retour).ignorer();
}

void ouvrir_dehors(Programme p, const url::Url& adresse) {
  const std::string_view schema = adresse.scheme();
  if (schema != "http" && schema != "https" && schema != "mailto") return;
  Etat& etat = p.etat;
  if (!etat.frein_sorties.laisser_passer(adresse.href(), etat.gestes)) return;
  p.app.confier_au_systeme(adresse.href(), [p, adresse] { signaler_echec_sortie(p, adresse); });
}

void attacher_navigation(Programme p, shell::DescriptionFenetre& description) {
  description.filtre_navigation = [p](const url::Url& adresse) { return filtrer_navigation(p, adresse); };
  description.nouvelle_fenetre = [p](const url::Url& adresse, const shell::CaracteristiquesFenetre&) {
    return nouvelle_fenetre(p, adresse);
  };
  description.afficher_page = [p](shell::Fenetre&, const url::Url& adresse) { return afficher_page(p, adresse); };
  description.chargement_page = [p](shell::Fenetre& fenetre, const url::Url& adresse,
                                       shell::PhaseChargement phase) {
    chargement_page(p, fenetre, adresse, phase);
  };
}

}  // namespace orvane::programme
