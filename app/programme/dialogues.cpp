/*
 * Puts one switch, etat.dialogues, in front of the shell's dialogs; initialising the service turns
 * it on, and nothing here turns it off.
 */
#include "programme/dialogues.hpp"

#include "programme/etat.hpp"

namespace orvane::programme {

namespace {

bool actifs(Programme p) {
  return p.etat.dialogues;
}

}  // namespace

shell::Service service_dialogues(Etat& etat) {
  return {"dialog", [&etat](shell::Application&) -> shell::Resultat<> {
            etat.dialogues = true;
            return {};
          }};
}

void informer(Programme p, const std::string& titre, const std::string& message) {
  if (actifs(p)) p.app.informer(titre, message);
}

void demander(Programme p, shell::Question question,
              std::function<void(std::optional<bool>)> reponse) {
  if (actifs(p)) {
    p.app.demander(std::move(question), std::move(reponse));
  } else {
    // Answered before demander returns, so a caller that waits for its callback is not left
    // hanging.
    reponse(std::nullopt);
  }
}

}  // namespace orvane::programme
