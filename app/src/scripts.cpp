/*
 * Produces the JavaScript run in pages and decides when the verification script runs.
 * script_initial describes the application to the page; script_de_verification fills the site's
 * origin into an embedded text. The handler from gestionnaire_focus records when focus was lost in
 * the shared Etat and, on a long enough return, evaluates that second script in the main window.
 */
#include "src/scripts.hpp"

#include <chrono>
#include <utility>

#include "orvane/configuration.hpp"
#include "src/etat.hpp"
#include "src/site.hpp"

namespace orvane {

namespace {

constexpr std::string_view texte_verification =
#include "src/verification.inc"
    ;
constexpr std::string_view marque_origine = "__ORIGINE__";
constexpr auto absence_minimale = std::chrono::seconds(60);

std::string site_serialise() {
  return origine().origin().serialize();
}

}  // namespace

std::string script_initial() {
  // The values land inside single-quoted literals unescaped, so they must contain no quote,
  // backslash or line break.
  std::string script = "Object.defineProperty(window, 'orvaneMac', { value: Object.freeze({ version: '";
  script += configuration::version;
  script += "', site: '";
  script += site_serialise();
  script += "', retour: '";
  script += configuration::schema_liens;
  script += "' }) });";
  return script;
}

std::string script_de_verification(std::string_view site) {
  std::string script(texte_verification);
  // The search resumes after the inserted text, so a site containing the mark cannot make it loop.
  for (auto position = script.find(marque_origine); position != std::string::npos;
       position = script.find(marque_origine, position + site.size())) {
    script.replace(position, marque_origine.size(), site);
  }
  return script;
}

shell::GestionnaireEvenementFenetre gestionnaire_focus(systeme::Horloge horloge) {
  return [horloge = std::move(horloge)](shell::Application& app, shell::Fenetre&,
                                        shell::EvenementFenetre evenement) {
    if (evenement != shell::EvenementFenetre::focus_perdu &&
        evenement != shell::EvenementFenetre::focus_gagne) {
      return;
    }
    auto perte = app.etat<Etat>().perte_du_focus.verrouiller();
    if (evenement == shell::EvenementFenetre::focus_perdu) {
      *perte = horloge();
      return;
    }
    // Taking the time also clears it, so a second gain without a loss does nothing. A return after
    // 59 seconds is ignored, one after 60 runs the script.
    const auto depuis = std::exchange(*perte, std::nullopt);
    if (!depuis || horloge() - *depuis < absence_minimale) return;
    shell::Fenetre* fenetre = app.trouver_fenetre("main");
    if (fenetre == nullptr) return;
    fenetre->evaluer(script_de_verification(site_serialise())).ignorer();
  };
}

}  // namespace orvane
