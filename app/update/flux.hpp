#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "shell/shell.hpp"
#include "update/mise_a_jour.hpp"

namespace orvane::maj {

// The update question for a published version, in the interface language.
shell::Question question_de_mise_a_jour(const MiseAJour& mise_a_jour);

// Once per run, on a worker thread: checks for a newer version, asks the
// user, then downloads, verifies, installs and restarts. Silent whenever a
// step fails or the answer is no. `avant_la_question`, when given, runs on
// the worker right before the question and may wait: the program keeps the
// question off a page the member must read first.
void chercher_une_mise_a_jour(shell::Application& app, const std::function<void()>& avant_la_question = {});

// The same for the application whose running executable is `executable`.
void chercher_une_mise_a_jour(shell::Application& app, const std::optional<std::filesystem::path>& executable,
                              const std::function<void()>& avant_la_question = {});

}  // namespace orvane::maj
