// What the program relies on beyond the web-platform-tests data.

#include <gtest/gtest.h>

#include "url/url.hpp"

namespace {

using orvane::url::Url;

TEST(UrlApi, PortNumber) {
  // A port equal to the scheme's default is dropped, so it reads the same as no port. "sc" has no
  // default, which is why its 443 survives below, and port 0 is a real value distinct from none.
  EXPECT_EQ(Url::parse("https://example.com:443/")->port_number(), std::nullopt);
  EXPECT_EQ(Url::parse("https://example.com/")->port_number(), std::nullopt);
  EXPECT_EQ(Url::parse("https://example.com:8443/")->port_number(), 8443);
  EXPECT_EQ(Url::parse("https://example.com:0/")->port_number(), 0);
  EXPECT_EQ(Url::parse("sc://h:443/")->port_number(), 443);
  // Ports stop at 65535, and one past that fails the whole parse instead of being cut down.
  // Leading zeros don't count towards the limit: the next line still reads as 443, then vanishes
  // as the https default.
  EXPECT_EQ(Url::parse("https://example.com:65536/"), std::nullopt);
  EXPECT_EQ(Url::parse("https://example.com:00000000000000000443/")->port(), "");
}

TEST(UrlApi, HasHost) {
  EXPECT_TRUE(Url::parse("https://example.com")->has_host());
  EXPECT_TRUE(Url::parse("file:///tmp")->has_host());  // empty host
  EXPECT_EQ(Url::parse("file:///tmp")->hostname(), "");
  // Having a host depends on the "//" and not on a name after it, so an empty host counts. "sc:/a"
  // has a path but no authority, hence no host.
  EXPECT_TRUE(Url::parse("sc://")->has_host());
  EXPECT_FALSE(Url::parse("mailto:a@b.c")->has_host());
  EXPECT_FALSE(Url::parse("sc:/a")->has_host());
  EXPECT_FALSE(Url::parse("about:blank")->has_host());
}

TEST(UrlApi, NullAndEmptyQueryAndFragment) {
  const Url none = *Url::parse("https://example.com/p");
  EXPECT_EQ(none.query(), std::nullopt);
  EXPECT_EQ(none.fragment(), std::nullopt);
  // search() and hash() give "" for an absent part and for an empty one alike; only query(),
  // fragment() and href() tell the two apart.
  const Url empty = *Url::parse("https://example.com/p?#");
  EXPECT_EQ(empty.query(), "");
  EXPECT_EQ(empty.search(), "");
  EXPECT_EQ(empty.fragment(), "");
  EXPECT_EQ(empty.hash(), "");
  EXPECT_EQ(empty.href(), "https://example.com/p?#");
  // An escape already in the input is kept as it is, while the raw space in the fragment becomes
  // %20.
  const Url full = *Url::parse("https://example.com/p?a=%20b#c d");
  EXPECT_EQ(full.query(), "a=%20b");
  EXPECT_EQ(full.fragment(), "c%20d");
}

TEST(UrlApi, SettersKeepOtherComponents) {
  Url url = *Url::parse("https://u:p@example.com:8443/a/b?q#f");
  // The new path is normalised as it is set: ".." removes "x y", leaving "/z".
  url.set_pathname("/x y/../z");
  url.set_search("?vers=1");
  EXPECT_EQ(url.href(), "https://u:p@example.com:8443/z?vers=1#f");
  // An empty string removes the component altogether, so href() loses its "?" and "#" and query()
  // is null, not empty.
  url.set_search("");
  url.set_hash("");
  EXPECT_EQ(url.href(), "https://u:p@example.com:8443/z");
  EXPECT_EQ(url.query(), std::nullopt);
  EXPECT_EQ(url.pathname(), "/z");
  EXPECT_EQ(url.username(), "u");
  EXPECT_EQ(url.password(), "p");
}

TEST(UrlApi, ParseWithTextBase) {
  EXPECT_EQ(Url::parse("../c?d", "https://example.com/a/b/")->href(), "https://example.com/a/c?d");
  EXPECT_EQ(Url::parse("c", "not a url"), std::nullopt);
  // A base that doesn't parse fails the call even when the input is absolute and wouldn't need it.
  EXPECT_EQ(Url::parse("https://x/", "not a url"), std::nullopt);
}

// Each stray byte gives one U+FFFD: FF and the cut-off C3 make two in the path, and the three
// bytes of an encoded surrogate make three in the query.
TEST(UrlApi, BadInputNeverThrows) {
  // Ill-formed UTF-8 is read as U+FFFD and then encoded like any other text.
  EXPECT_EQ(Url::parse("https://example.com/\xFF\xC3?\xED\xA0\x80")->href(),
            "https://example.com/%EF%BF%BD%EF%BF%BD?%EF%BF%BD%EF%BF%BD%EF%BF%BD");
  EXPECT_EQ(Url::parse("https://\xFF/"), std::nullopt);
  // The explicit length is needed to pass a NUL, since a plain literal would be read as empty.
  EXPECT_EQ(Url::parse(std::string_view("\0", 1)), std::nullopt);
  EXPECT_EQ(Url::parse(""), std::nullopt);
  EXPECT_EQ(Url::parse("https://[::1"), std::nullopt);
  // Parsing an address doesn't apply the DNS length limits, so a very long host is kept whole.
  const std::string long_host = "https://" + std::string(100000, 'a') + "/";
  EXPECT_EQ(Url::parse(long_host)->hostname().size(), 100000u);
}

TEST(UrlApi, Equality) {
  EXPECT_EQ(*Url::parse("HTTPS://Example.COM:443"), *Url::parse("https://example.com/"));
  EXPECT_NE(*Url::parse("https://example.com/#a"), *Url::parse("https://example.com/"));
}

}  // namespace
