#include "programme/dialogues.hpp"

#include "programme/etat.hpp"

namespace orvane::programme {

namespace {

bool actifs(shell::Application& app) {
  return *app.etat<Etat>().dialogues.verrouiller();
}

}  // namespace

shell::Service service_dialogues() {
  return {"dialog", [](shell::Application& app) -> shell::Resultat<> {
            *app.etat<Etat>().dialogues.verrouiller() = true;
            return {};
          }};
}

void informer(shell::Application& app, const std::string& titre, const std::string& message) {
  if (actifs(app)) app.informer(titre, message);
}

void demander(shell::Application& app, shell::Question question,
              std::function<void(std::optional<bool>)> reponse) {
  if (actifs(app)) {
    app.demander(std::move(question), std::move(reponse));
  } else {
    reponse(std::nullopt);
  }
}

}  // namespace orvane::programme
