// Origins: tuples, opaque origins and blob URLs.

#include <gtest/gtest.h>

#include "url/url.hpp"

namespace {

using orvane::url::Origin;
using orvane::url::Url;

Origin origin_of(const char* text) {
  const std::optional<Url> url = Url::parse(text);
  EXPECT_TRUE(url) << text;
  return url ? url->origin() : Origin::opaque();
}

TEST(UrlOrigin, Serialization) {
  struct Case {
    const char* url;
    const char* origin;
  };
  const Case cases[] = {
      {"https://User:Pw@EXAMPLE.com:443/p?q#f", "https://example.com"},
      {"http://example.com:8080/", "http://example.com:8080"},
      {"ws://[::1]:80/", "ws://[::1]"},
      {"ftp://192.168.0.1/", "ftp://192.168.0.1"},
      {"blob:https://example.com:8443/uuid", "https://example.com:8443"},
      {"blob:ftp://example.com/uuid", "null"},
      {"blob:blob:https://example.com/uuid", "null"},
      {"blob:not a url", "null"},
      {"file:///etc/hosts", "null"},
      {"data:text/plain,x", "null"},
      {"about:blank", "null"},
      {"orvane-app://localhost/index.html", "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(origin_of(c.url).serialize(), c.origin) << c.url;
}

TEST(UrlOrigin, Equality) {
  EXPECT_EQ(origin_of("https://example.com/a"), origin_of("https://EXAMPLE.com:443/b?c#d"));
  EXPECT_EQ(origin_of("blob:https://example.com/uuid"), origin_of("https://example.com/"));
  EXPECT_NE(origin_of("https://example.com/"), origin_of("http://example.com/"));
  EXPECT_NE(origin_of("https://example.com/"), origin_of("https://example.com:8443/"));
  EXPECT_NE(origin_of("https://example.com/"), origin_of("https://www.example.com/"));
  // The same text as a domain and as an address never meet: hosts ending in a
  // number are always IPv4.
  EXPECT_EQ(origin_of("http://0x7f.1/"), origin_of("http://127.0.0.1/"));

  // An opaque origin equals nothing, not even an origin of the same URL.
  const Origin opaque = origin_of("data:text/plain,x");
  EXPECT_FALSE(opaque == opaque);
  EXPECT_FALSE(origin_of("blob:null/uuid") == origin_of("blob:null/uuid"));
  EXPECT_FALSE(Origin::opaque() == Origin::tuple("https", "example.com", std::nullopt));
  EXPECT_TRUE(Origin::tuple("https", "example.com", 8443) == origin_of("https://example.com:8443"));
}

}  // namespace
