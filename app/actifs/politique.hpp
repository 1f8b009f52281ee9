#pragma once
// The content security policy of the local pages.

#include <span>
#include <string>
#include <string_view>

namespace orvane::actifs {

// Only the pages' own origin, and fetches to the site; scripts only from the
// table's script files and `scripts_en_ligne` (hash sources).
std::string politique_locale(std::string_view origine_du_site, std::span<const std::string_view> scripts_en_ligne = {});

}  // namespace orvane::actifs
