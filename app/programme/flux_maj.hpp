#pragma once
// The program's own update flow over the updater: the check at start, the
// question, the restart.

#include <filesystem>
#include <functional>
#include <optional>

#include "maj/mise_a_jour.hpp"
#include "shell/shell.hpp"

namespace orvane::programme {

// The update service registered at start-up: it checks the context's
// "updater" settings once, so that broken settings stop the start rather than
// every later check.
shell::Service service_mise_a_jour();

// The update question for a published version, in the interface language.
shell::Question question_de_mise_a_jour(const maj::MiseAJour& mise_a_jour);

// Once per run, on a worker thread: checks for a newer version, asks the
// user, then downloads, verifies, installs and restarts. Silent whenever a
// step fails or the answer is no. `avant_la_question`, when given, runs on
// the worker right before the question and may wait: the program keeps the
// question off a page the member must read first.
void chercher_une_mise_a_jour(shell::Application& app, const std::function<void()>& avant_la_question = {});

// The same for the application whose running executable is `executable`.
void chercher_une_mise_a_jour(shell::Application& app, const std::optional<std::filesystem::path>& executable,
                              const std::function<void()>& avant_la_question = {});

}  // namespace orvane::programme
