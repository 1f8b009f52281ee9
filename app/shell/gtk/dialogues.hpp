#pragma once
// Message dialogs over the given window (or free when it is null), put up on
// the main thread.

#include <gtk/gtk.h>

#include <future>
#include <string>

#include "shell/shell.hpp"

namespace orvane::shell::gtk {

void montrer_information(GtkWindow* parent, const std::string& titre, const std::string& message);

// The promise is kept with true only for the affirmative button, with false
// for any other answer; it is broken when the dialog goes without an answer.
void poser_question(GtkWindow* parent, Question question, std::promise<bool> reponse);

}  // namespace orvane::shell::gtk
