#pragma once
// The site's badge over the program's icon: the site's own pages set it with
// the web platform's Badging API, which the engine does not offer, so the
// page scripts provide it and post to the program on a channel of their own.

#include <cstdint>
#include <optional>
#include <string_view>

#include "programme/programme.hpp"
#include "shell/shell.hpp"
#include "url/url.hpp"

namespace orvane::programme {

// The largest count a page may set (Number.MAX_SAFE_INTEGER), and the largest
// a dock tile writes out before "99+".
inline constexpr std::uint64_t compte_maximal = (std::uint64_t{1} << 53) - 1;
inline constexpr std::uint64_t compte_affiche = 99;

// What to show for a count (0 shows nothing) or, without one, a plain mark.
shell::Badge badge_du_compte(std::optional<std::uint64_t> compte);

// The badge a message of the channel asks for, or nullopt when the message is
// not one (malformed, out of range) or comes from elsewhere than the site's
// own origin, by its own word and by the committed page's address.
std::optional<shell::Badge> lire_message_badge(std::string_view json, const url::Url& page);

// Adds the page scripts and the channel to the main window's description.
void attacher_badge(Programme p, shell::DescriptionFenetre& description);

}  // namespace orvane::programme
