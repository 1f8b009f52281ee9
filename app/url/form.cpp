// application/x-www-form-urlencoded parsing and serialising.

#include "commun/utf8.hpp"
#include "url/detail.hpp"

namespace orvane::url {
namespace {

std::string decode_form_text(std::string_view bytes) {
  std::string plus_free(bytes);
  for (char& c : plus_free) {
    // This must come before percent-decoding, so that an escaped "%2B" still yields a real plus
    // sign.
    if (c == '+') c = ' ';
  }
  std::string decoded;
  decoded.reserve(plus_free.size());
  detail::append_percent_decoded(decoded, plus_free);
  return utf8_valide(decoded) ? decoded : utf8_repare(decoded);
}

}  // namespace

// https://url.spec.whatwg.org/#concept-urlencoded-parser
FormPairs parse_form(std::string_view input) {
  FormPairs pairs;
  while (!input.empty()) {
    const std::size_t amp = input.find('&');
    const std::string_view piece = input.substr(0, amp);
    // Without another "&", amp is npos and amp + 1 would wrap to 0, leaving input unchanged and
    // the loop endless; the whole rest is removed instead.
    input.remove_prefix(amp == std::string_view::npos ? input.size() : amp + 1);
    if (piece.empty()) continue;
    const std::size_t eq = piece.find('=');
    const std::string_view name = piece.substr(0, eq);
    // A piece without "=" is a name with an empty value: "a&b=1=2" gives ("a", "") and ("b",
    // "1=2").
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
    pairs.emplace_back(decode_form_text(name), decode_form_text(value));
  }
  return pairs;
}

// https://url.spec.whatwg.org/#concept-urlencoded-serializer
std::string serialize_form(const FormPairs& pairs) {
  std::string out;
  for (const auto& [name, value] : pairs) {
    // A written pair leaves at least "=" in out, so out is empty only before the first one.
    if (!out.empty()) out.push_back('&');
    detail::append_encoded(out, name, EncodeSet::form);
    out.push_back('=');
    detail::append_encoded(out, value, EncodeSet::form);
  }
  return out;
}

}  // namespace orvane::url
