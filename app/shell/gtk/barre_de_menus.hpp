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
  // Detailed action name and accelerators of each item that has some: the
  // one shown in the menu first, then the keys a Linux user expects for the
  // same command.
  std::vector<std::pair<std::string, std::vector<std::string>>> accelerateurs;
  // The mouse's back and forward buttons: button number and detailed action.
  std::vector<std::pair<guint, std::string>> boutons;
};

ModeleMenu construire_modele(const BarreDeMenus& barre);

// GTK's accelerator text for a shortcut, or nullopt when GTK cannot bind it.
std::optional<std::string> accelerateur(const Raccourci& raccourci);

// Adds the custom-item action and the standard actions to the application.
void installer_actions(ApplicationGtk& application);

// The menus' own style for the whole display, once.
void styler_menus();

}  // namespace orvane::shell::gtk
