#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Picks the French or the English text from the user's first preferred
// language, asked afresh at each call; French when it cannot be read.
std::string_view t(std::string_view francais, std::string_view anglais);

// Whether t picks French now.
bool interface_francaise();

// The dictionaries for the pages' spell checking, the interface language's
// first, then the other one; the engine skips those the system lacks.
std::vector<std::string> langues_orthographe(bool francais);

// The decision itself: French when the tag, lower-cased, begins with "fr",
// and when there is no tag.
bool langue_francaise(std::optional<std::string_view> premiere_langue);

}  // namespace orvane
