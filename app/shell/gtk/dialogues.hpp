#pragma once
// Message dialogs over the given window (or free when it is null), put up on
// the main thread.

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/shell.hpp"

namespace orvane::shell::gtk {

void montrer_information(GtkWindow* parent, const std::string& titre, const std::string& message);

// The answer comes once, from the main loop after the dialog is gone: true
// only for the affirmative button, false for any other way out, none when the
// dialog went without an answer (its parent destroyed with it).
void poser_question(GtkWindow* parent, Question question, std::function<void(std::optional<bool>)> reponse);

}  // namespace orvane::shell::gtk
