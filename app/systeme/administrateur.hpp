#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace orvane::systeme {

// Runs `programme` with `arguments` as root once the user has authenticated in
// the system's prompt (pkexec, found through the search path), with `entree`
// on its standard input. True only when it ran and exited with status 0; a
// cancelled or refused prompt gives false.
bool executer_en_administrateur(const std::filesystem::path& programme, const std::vector<std::string>& arguments,
                                std::span<const unsigned char> entree);

}  // namespace orvane::systeme
