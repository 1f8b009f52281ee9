#pragma once
// application/x-www-form-urlencoded and the percent-encode sets.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::url {

using FormPairs = std::vector<std::pair<std::string, std::string>>;

// Splits on "&", skips empty pieces, splits each at its first "=", replaces
// "+" by a space, percent-decodes, and reads the bytes as UTF-8 (invalid
// sequences become U+FFFD).
FormPairs parse_form(std::string_view input);
std::string serialize_form(const FormPairs& pairs);

enum class EncodeSet { c0_control, fragment, query, special_query, path, userinfo, component, form };

// Percent-encodes the UTF-8 bytes that belong to the set (upper-case hex).
// With the form set, a space becomes "+".
std::string percent_encode(std::string_view input, EncodeSet set);
// Replaces "%XX" escapes by bytes; malformed escapes are kept as they are.
std::string percent_decode(std::string_view input);

// The standard's "domain to ASCII" (UTS #46 through ICU); nullopt on failure.
std::optional<std::string> domain_to_ascii(std::string_view domain, bool be_strict = false);

}  // namespace orvane::url
