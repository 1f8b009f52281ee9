#pragma once

#include <filesystem>
#include <functional>

#include "shell/shell.hpp"
#include "systeme/gestionnaire_fichiers.hpp"

namespace orvane {

using Montrer = std::function<void(const std::filesystem::path&)>;

// The download handler: every download is saved where the shell proposes and
// announced in the window; when one ends well and its file is there, the file
// is shown in its folder at its canonical path.
shell::GestionnaireTelechargement gestionnaire_telechargement(shell::Application& app,
                                                              Montrer montrer = [](const std::filesystem::path& f) {
                                                                systeme::montrer_le_fichier(f);
                                                              });

}  // namespace orvane
