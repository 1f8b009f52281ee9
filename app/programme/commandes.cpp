/*
 * Carries out the menu's commands on the main window: navigation, zoom, and opening a sign-in link
 * copied to the clipboard. commande_du_menu picks the action from the id. Zoom steps go through
 * taille_suivante and are kept in the program's state, while the clipboard's text is searched by
 * lien_dans. The window is looked up by name at each use, since it may be missing.
 */
#include "programme/commandes.hpp"

#include <algorithm>

#include "commun/utf8.hpp"
#include "constantes/constantes.hpp"
#include "programme/dialogues.hpp"
#include "programme/etat.hpp"
#include "programme/liens.hpp"
#include "programme/site.hpp"
#include "shell/langue.hpp"

namespace orvane::programme {

namespace {

constexpr double taille_minimale = 0.6;
constexpr double taille_maximale = 2.0;
constexpr double taille_normale = 1.0;

shell::Fenetre* fenetre_principale(Programme p) {
  return p.app.trouver_fenetre("main");
}

// Unicode White_Space and the characters that usually wrap a link in text.
bool separe_les_liens(char32_t c) {
  switch (c) {
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case U' ':
    // White space beyond ASCII; the run from U+2000 to U+200A is tested in the default branch.
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case U'"':
    case U'\'':
    case U'<':
    case U'>':
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::optional<url::Url> lien_accepte(std::string_view morceau) {
  if (!morceau.starts_with("https://")) return std::nullopt;
  auto adresse = url::Url::parse(morceau);
  if (!adresse) return std::nullopt;
  if (du_site(*adresse) || adresse->hostname() == constantes::hote_authentification) return adresse;
  return std::nullopt;
}

}  // namespace

void commande_du_menu(Programme p, const std::string& id) {
  shell::Fenetre* fenetre = fenetre_principale(p);
  if (fenetre == nullptr) return;
  if (id == "accueil")
    aller(p, nullptr);
  else if (id == "recharger")
    fenetre->recharger().ignorer();
  else if (id == "precedent")
    fenetre->evaluer("history.back()").ignorer();
  else if (id == "suivant")
    fenetre->evaluer("history.forward()").ignorer();
  else if (id == "plus-grand")
    changer_la_taille(p, facteur_plus_grand);
  else if (id == "plus-petit")
    changer_la_taille(p, facteur_plus_petit);
  else if (id == "taille-normale")
    changer_la_taille(p, std::nullopt);
  else if (id == "coller-lien")
    coller_le_lien(p);
}

double taille_suivante(double actuelle, std::optional<double> facteur) {
  if (!facteur) return taille_normale;
  // From 1.9, a step up gives 2.09 and is held at 2.0; from 0.65, a step down gives about 0.59 and
  // is held at 0.6.
  return std::clamp(actuelle * *facteur, taille_minimale, taille_maximale);
}

void changer_la_taille(Programme p, std::optional<double> facteur) {
  shell::Fenetre* fenetre = fenetre_principale(p);
  if (fenetre == nullptr) return;
  // A reference into the shared state: each step multiplies the factor the previous one left
  // there.
  double& taille = p.etat.taille;
  taille = taille_suivante(taille, facteur);
  fenetre->regler_zoom(taille).ignorer();
}

std::optional<url::Url> lien_dans(std::string_view texte) {
  std::size_t debut = 0;
  for (std::size_t i = 0; i < texte.size();) {
    const PointDeCode point = lire_utf8(texte.substr(i));
    // Bytes that are not valid UTF-8 never separate; they stay inside the current piece.
    if (point.valide && separe_les_liens(point.valeur)) {
      if (auto lien = lien_accepte(texte.substr(debut, i - debut))) return lien;
      // Skips the whole separator, which can span several bytes: two for U+00A0, three for U+3000.
      debut = i + point.longueur;
    }
    i += point.longueur;
  }
  // The last piece has no separator after it. A text made of the link alone is handled entirely
  // here.
  return lien_accepte(texte.substr(debut));
}

void coller_le_lien(Programme p) {
  p.app.lire_presse_papiers([p](std::optional<std::string> texte) {
    // An unreadable clipboard and a text without an accepted link end in the same message.
    const std::optional<url::Url> lien = texte ? lien_dans(*texte) : std::nullopt;
    if (!lien) {
      informer(p, std::string(t("Coller mon lien de connexion", "Paste My Sign-in Link")),
               std::string(t("Aucun lien Orvane n\u2019est copié.\n\n"
                             "Dans l\u2019e-mail « Votre lien de connexion », faites un clic droit sur le "
                             "bouton, choisissez « Copier le lien », puis revenez ici et recommencez.",
                             "No Orvane link is copied.\n\n"
                             "In the \u201CYour sign-in link\u201D email, right-click the button, choose "
                             "\u201CCopy Link\u201D, then come back here and try again.")));
      return;
    }
    // A link that is not the site's can only be on the authentication host, as lien_accepte lets
    // nothing else through.
    if (du_site(*lien)) {
      aller(p, &*lien);
    } else if (shell::Fenetre* fenetre = fenetre_principale(p)) {
      fenetre->naviguer(*lien).ignorer();
    }
  });
}

}  // namespace orvane::programme
