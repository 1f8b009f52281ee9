#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

#include "maj/erreur.hpp"

namespace orvane::maj {

// Deepest nesting of arrays and objects a response may have. A manifest needs
// three levels; the margin leaves room for members the program ignores, while
// copying or comparing a value of this depth, which recurses once per level,
// stays far from any thread's stack limit.
inline constexpr std::size_t profondeur_json_max = 32;

// Parses a whole JSON text, refusing it (`json` error) as soon as its nesting
// passes the bound. The parser itself never recurses.
Resultat<nlohmann::json> lire_json(std::string_view texte);

}  // namespace orvane::maj
