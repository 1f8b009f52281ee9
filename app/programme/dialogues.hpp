#pragma once
// The program's message dialogs, over the shell's. They show once the
// "dialog" service has been initialised: without it nothing shows and a
// question has no answer.

#include <functional>
#include <optional>
#include <string>

#include "programme/programme.hpp"
#include "shell/shell.hpp"

namespace orvane::programme {

shell::Service service_dialogues(Etat& etat);

void informer(Programme p, const std::string& titre, const std::string& message);

// As shell::Application::demander: on the main thread, the answer later on
// the main thread.
void demander(Programme p, shell::Question question,
              std::function<void(std::optional<bool>)> reponse);

}  // namespace orvane::programme
