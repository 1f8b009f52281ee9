#pragma once

#include <filesystem>
#include <functional>

#include "programme/programme.hpp"
#include "shell/shell.hpp"
#include "systeme/gestionnaire_fichiers.hpp"

namespace orvane::programme {

// Shows the file in its folder, then says whether anything showed it.
using Montrer = std::function<void(const std::filesystem::path&, std::function<void(bool montre)>)>;

// The download handler: every download is saved where the shell proposes and
// announced in the window; when one ends well and its file is there, the file
// is shown in its folder at its canonical path, and when nothing can show it
// a message says where it is. A download that fails before it had a
// destination is announced as failed too.
shell::GestionnaireTelechargement gestionnaire_telechargement(
    Programme p, Montrer montrer = [](const std::filesystem::path& f, std::function<void(bool)> fin) {
      systeme::montrer_le_fichier(f, std::move(fin));
    });

}  // namespace orvane::programme
