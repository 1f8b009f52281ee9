#pragma once

#include <filesystem>
#include <functional>

namespace orvane::systeme {

// Shows the file selected in its folder in the desktop's file manager; when no
// file manager answers, opens the folder with the default handler instead.
// Returns at once: the bus call can take seconds, so it runs on a thread of
// its own, which calls `fin` (when given) once the file manager answered or
// the folder's hand-off ended, with whether either showed it.
void montrer_le_fichier(const std::filesystem::path& fichier, std::function<void(bool montre)> fin = {});

}  // namespace orvane::systeme
