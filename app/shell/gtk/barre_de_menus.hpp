#pragma once
// The menu bar model on GTK: a GMenu whose custom items share one action
// carrying their id, and whose standard items use the application's own
// actions.

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/gtk/glib_outils.hpp"
#include "shell/menu.hpp"

namespace orvane::shell::gtk {

class ApplicationGtk;

// The action every custom item activates, with the item's id as parameter.
inline constexpr const char* action_menu = "menu";

struct ModeleMenu {
  Objet<GMenu> menu;
  // Detailed action name and accelerator of each custom item that has one.
  std::vector<std::pair<std::string, std::string>> accelerateurs;
};

ModeleMenu construire_modele(const BarreDeMenus& barre);

// GTK's accelerator text for a shortcut, or nullopt when GTK cannot bind it.
std::optional<std::string> accelerateur(const Raccourci& raccourci);

// Adds the custom-item action and the standard actions to the application.
void installer_actions(ApplicationGtk& application);

}  // namespace orvane::shell::gtk
