#pragma once
// A line of About under the program's details: a text and a button that
// changes it, read afresh after each use.

#include <gtk/gtk.h>

#include <functional>
#include <optional>

#include "shell/menu.hpp"

namespace orvane::shell::gtk {

void ajouter_ligne_a_propos(GtkAboutDialog* dialogue, std::function<std::optional<LigneAPropos>()> lire);

}  // namespace orvane::shell::gtk
