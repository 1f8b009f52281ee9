#pragma once
// The find bar's count of matches, in the interface language.

#include <string>

namespace orvane::shell {

// The engine counts up to this many matches; past it the bar says "more
// than".
inline constexpr unsigned correspondances_comptees = 1000;

// "Aucune correspondance", "1 correspondance", "3 correspondances", "Plus de
// 1 000 correspondances" (and in English) for a count from the engine; any
// count above `correspondances_comptees` reads as "more than".
std::string texte_correspondances(unsigned nombre);

}  // namespace orvane::shell
