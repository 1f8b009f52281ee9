/*
 * Keeps the addresses whose scheme was activated and queues them as one batch per request,
 * delivered once a handler exists.
 */
#include "shell/liens_profonds.hpp"

#include <algorithm>

namespace orvane::shell {

bool LiensProfonds::recevoir(const std::vector<std::string>& adresses) {
  std::vector<url::Url> retenues;
  for (const std::string& texte : adresses) {
    auto adresse = url::Url::parse(texte);
    if (!adresse) continue;
    // An exact comparison, which is why the schemes must be lower-case; before activation the list
    // is empty and every address is dropped.
    if (std::find(schemas_.begin(), schemas_.end(), adresse->scheme()) == schemas_.end()) continue;
    retenues.push_back(std::move(*adresse));
  }
  if (retenues.empty()) return false;
  en_attente_.push_back(std::move(retenues));
  livrer();
  return true;
}

void LiensProfonds::enregistrer(GestionnaireLiens gestionnaire) {
  gestionnaire_ = std::move(gestionnaire);
  livrer();
}

void LiensProfonds::livrer() {
  // A handler may itself cause a new request; take each one off the queue first.
  while (gestionnaire_ && !en_attente_.empty()) {
    std::vector<url::Url> requete = std::move(en_attente_.front());
    en_attente_.pop_front();
    // A copy, so a handler that registers another one does not destroy itself while running.
    GestionnaireLiens gestionnaire = gestionnaire_;
    gestionnaire(application_, requete);
  }
}

}  // namespace orvane::shell
