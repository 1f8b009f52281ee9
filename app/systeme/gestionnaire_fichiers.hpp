#pragma once

#include <filesystem>

namespace orvane::systeme {

// Shows the file selected in its folder in the desktop's file manager; when no
// file manager answers, opens the folder with the default handler instead.
// Nothing is reported back.
void montrer_le_fichier(const std::filesystem::path& fichier);

}  // namespace orvane::systeme
