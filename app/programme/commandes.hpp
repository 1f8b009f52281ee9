#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "programme/programme.hpp"
#include "shell/shell.hpp"
#include "url/url.hpp"

namespace orvane::programme {

inline constexpr double facteur_plus_grand = 1.1;
inline constexpr double facteur_plus_petit = 0.9090909090909091;  // 1/1.1

// The menu handler: runs the command of a custom item's id on the main
// window; does nothing without a main window or for an unknown id.
void commande_du_menu(Programme p, const std::string& id);

// Multiplies the zoom factor of the main web view, within 0.6 and 2.0, or
// resets it to 1.0 when no factor is given.
void changer_la_taille(Programme p, std::optional<double> facteur);

// The zoom factor that follows the current one.
double taille_suivante(double actuelle, std::optional<double> facteur);

// Opens the sign-in link found in the clipboard's text, or explains how to
// copy one.
void coller_le_lien(Programme p);

// The first https:// piece of the text that parses and belongs to the site or
// to the authentication service host.
std::optional<url::Url> lien_dans(std::string_view texte);

}  // namespace orvane::programme
