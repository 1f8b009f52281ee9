#pragma once
// The backend's entry point: builds the application on this platform.

#include <memory>

#include "config/contexte.hpp"
#include "shell/shell.hpp"

namespace orvane::shell {

class ApplicationPlateforme : public Application {
 public:
  // Runs the event loop until the application ends; returns its exit code.
  virtual int executer() = 0;
};

// Creates the event loop and the built-in services, then initialises the
// registered services in order. argv holds the program's own arguments
// (addresses to open among them).
Resultat<std::unique_ptr<ApplicationPlateforme>> construire_application(DescriptionApplication description,
                                                                        config::Contexte contexte, int argc,
                                                                        char** argv);

}  // namespace orvane::shell
