// Parses, serialises and parses again: the second serialisation must equal
// the first. Also drives the setters, the origin and the form codec.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "url/form.hpp"
#include "url/url.hpp"

namespace {

using orvane::url::Url;

void require(bool condition) {
  if (!condition) std::abort();
}

void check_round_trip(const Url& url) {
  const std::optional<Url> again = Url::parse(url.href());
  require(again.has_value());
  require(again->href() == url.href());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks a base URL (or none); the rest is the input.
  static const std::optional<Url> bases[] = {
      std::nullopt,
      Url::parse("http://user:pass@example.org:8080/dir/file?q=1#frag"),
      Url::parse("file:///C:/dir/file"),
      Url::parse("sc://host/a/b"),
      Url::parse("sc:opaque"),
  };
  const std::optional<Url>& base = bases[data[0] % std::size(bases)];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  std::optional<Url> url = Url::parse(input, base ? &*base : nullptr);
  if (url) {
    check_round_trip(*url);
    (void)url->origin().serialize();
    Url changed = *url;
    changed.set_pathname(input);
    check_round_trip(changed);
    changed.set_search(input);
    check_round_trip(changed);
    changed.set_hash(input);
    check_round_trip(changed);
  }

  const orvane::url::FormPairs pairs = orvane::url::parse_form(input);
  const std::string form = orvane::url::serialize_form(pairs);
  require(orvane::url::serialize_form(orvane::url::parse_form(form)) == form);
  (void)orvane::url::domain_to_ascii(input, data[0] & 1);
  return 0;
}
