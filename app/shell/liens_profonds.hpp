#pragma once
// Addresses the system asks the program to open: filtered by the configured
// schemes, queued until the program registers its handler, then delivered in
// order, one call per request.

#include <deque>
#include <string>
#include <vector>

#include "shell/shell.hpp"

namespace orvane::shell {

class LiensProfonds {
 public:
  explicit LiensProfonds(Application& application) : application_(application) {}

  // Turns delivery on for these schemes (lower-case).
  void activer(std::vector<std::string> schemas) { schemas_ = std::move(schemas); }
  bool actif() const { return !schemas_.empty(); }

  // One request of the system; returns whether it held an address to deliver.
  bool recevoir(const std::vector<std::string>& adresses);
  void enregistrer(GestionnaireLiens gestionnaire);

 private:
  void livrer();

  Application& application_;
  std::vector<std::string> schemas_;
  std::deque<std::vector<url::Url>> en_attente_;
  GestionnaireLiens gestionnaire_;
};

}  // namespace orvane::shell
