#pragma once
// Message dialogs attached to no window, put up on the main thread.

#include <future>
#include <string>

#include "shell/shell.hpp"

namespace orvane::shell::gtk {

void montrer_information(const std::string& titre, const std::string& message);

// The promise is kept with true only for the affirmative button, with false
// for any other answer; it is broken when the dialog goes without an answer.
void poser_question(Question question, std::promise<bool> reponse);

}  // namespace orvane::shell::gtk
