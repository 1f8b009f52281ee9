#pragma once

#include <string>

namespace orvane::systeme {

// Runs a shell command with administrator rights once the user has
// authenticated in the system's prompt. True only when the command ran and
// exited with status 0; a cancelled or refused prompt gives false.
bool executer_en_administrateur(const std::string& commande);

}  // namespace orvane::systeme
