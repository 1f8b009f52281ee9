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
    // Every setter, each given the same text, must leave a URL that parses
    // back to itself.
    void (Url::*const setters[])(std::string_view) = {
        &Url::set_protocol, &Url::set_username, &Url::set_password, &Url::set_host, &Url::set_hostname,
        &Url::set_port,     &Url::set_pathname, &Url::set_search,   &Url::set_hash,
    };
    Url changed = *url;
    for (auto setter : setters) {
      (changed.*setter)(input);
      check_round_trip(changed);
    }
  }

  const orvane::url::FormPairs pairs = orvane::url::parse_form(input);
  const std::string form = orvane::url::serialize_form(pairs);
  require(orvane::url::serialize_form(orvane::url::parse_form(form)) == form);
  (void)orvane::url::domain_to_ascii(input, data[0] & 1);
  return 0;
}
