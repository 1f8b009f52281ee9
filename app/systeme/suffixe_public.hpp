#pragma once

#include <string_view>

namespace orvane::systeme {

// Whether the domain, in the URL parser's form (lower-case ASCII,
// internationalised labels as xn--), is exactly a public suffix under the
// Public Suffix List's ICANN section: "fr", "co.uk", "xn--p1ai". A name the
// list does not hold ("example") and a private registry's suffix ("github.io",
// where anyone can take a name) are not.
bool suffixe_public(std::string_view domaine);

}  // namespace orvane::systeme
