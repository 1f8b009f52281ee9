/*
 * Builds the JavaScript that goes into pages and the focus handler that runs one of these scripts.
 * Three scripts are templates included at build time, and remplacer puts the site's origin, and
 * for one of them the channel name, in place of their marks; script_initial is assembled piece by
 * piece. The focus handler keeps the moment of the last focus loss in Etat, shared between its
 * calls.
 */
#include "programme/scripts.hpp"

#include <chrono>
#include <utility>

#include "constantes/constantes.hpp"
#include "programme/etat.hpp"
#include "programme/site.hpp"

namespace orvane::programme {

namespace {

constexpr std::string_view texte_verification =
#include "programme/verification.inc"
    ;
constexpr std::string_view texte_badge_page =
#include "programme/badge_page.inc"
    ;
constexpr std::string_view texte_badge_monde =
#include "programme/badge_monde.inc"
    ;
constexpr std::string_view marque_origine = "__ORIGINE__";
constexpr std::string_view marque_canal = "__CANAL__";
constexpr auto absence_minimale = std::chrono::seconds(60);

std::string site_serialise() {
  return origine().origin().serialize();
}

// Every occurrence of the mark replaced by the value.
std::string remplacer(std::string_view texte, std::string_view marque, std::string_view valeur) {
  // The search resumes after the inserted value, so a value that contains the mark is not replaced
  // again and the loop ends.
  std::string script(texte);
  for (auto position = script.find(marque); position != std::string::npos;
       position = script.find(marque, position + valeur.size())) {
    script.replace(position, marque.size(), valeur);
  }
  return script;
}

}  // namespace

std::string script_initial() {
  // The values land between single quotes as they are, so none may contain a quote or a backslash.
  std::string script = "Object.defineProperty(window, 'orvaneMac', { value: Object.freeze({ version: '";
  script += constantes::version;
  script += "', site: '";
  script += site_serialise();
  script += "', retour: '";
  script += constantes::schema_liens;
  script += "' }) });";
  return script;
}

std::string script_de_verification(std::string_view site) {
  return remplacer(texte_verification, marque_origine, site);
}

std::string script_badge_page() {
  return remplacer(texte_badge_page, marque_origine, site_serialise());
}

std::string script_badge_monde(std::string_view canal) {
  return remplacer(remplacer(texte_badge_monde, marque_origine, site_serialise()), marque_canal, canal);
}

// The handler holds `etat` by reference: it must outlive the handler.
shell::GestionnaireEvenementFenetre gestionnaire_focus(Etat& etat, systeme::Horloge horloge) {
  return [&etat, horloge = std::move(horloge)](shell::Application& app, shell::Fenetre&,
                                               shell::EvenementFenetre evenement) {
    if (evenement != shell::EvenementFenetre::focus_perdu &&
        evenement != shell::EvenementFenetre::focus_gagne) {
      return;
    }
    if (evenement == shell::EvenementFenetre::focus_perdu) {
      etat.perte_du_focus = horloge();
      return;
    }
    // Taking the instant out clears it, so a second gain without a new loss does nothing. Lost at
    // 100 s, a gain at 159 s returns here and one at 160 s runs the check.
    const auto depuis = std::exchange(etat.perte_du_focus, std::nullopt);
    if (!depuis || horloge() - *depuis < absence_minimale) return;
    shell::Fenetre* fenetre = app.trouver_fenetre("main");
    if (fenetre == nullptr) return;
    fenetre->evaluer(script_de_verification(site_serialise())).ignorer();
  };
}

}  // namespace orvane::programme
