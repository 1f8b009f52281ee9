#pragma once
// The program's own update flow over the updater: the check at start, the
// question, the restart.

#include <filesystem>
#include <functional>
#include <optional>

#include "maj/mise_a_jour.hpp"
#include "programme/programme.hpp"
#include "shell/shell.hpp"

namespace orvane::programme {

// The update service registered at start-up: it checks the context's
// "updater" settings once, so that broken settings stop the start rather than
// every later check.
shell::Service service_mise_a_jour();

// The update question for a published version, in the interface language.
shell::Question question_de_mise_a_jour(const maj::MiseAJour& mise_a_jour);

// What runs the question once it may come: given the question's continuation,
// it calls it on the main thread, at once or later. The program keeps the
// question off a page the member must read first.
using AvantLaQuestion = std::function<void(std::function<void()> poser)>;

// Once per run: checks for a newer version on a worker thread, then asks the
// member on the main thread (after `avant_la_question`, when given); a yes
// downloads, verifies and installs on a worker thread and restarts. Silent
// whenever a step fails or the answer is no; nothing waits for the dialog.
void chercher_une_mise_a_jour(Programme p, AvantLaQuestion avant_la_question = {});

// The same for the application whose running executable is `executable`.
void chercher_une_mise_a_jour(Programme p, const std::optional<std::filesystem::path>& executable,
                              AvantLaQuestion avant_la_question = {});

}  // namespace orvane::programme
