// application/x-www-form-urlencoded.

#include <gtest/gtest.h>

#include "url/form.hpp"

namespace {

using orvane::url::FormPairs;
using orvane::url::parse_form;
using orvane::url::serialize_form;

TEST(UrlForm, Parse) {
  struct Case {
    const char* input;
    FormPairs expected;
  };
  // Empty pieces between "&" are skipped, but a lone "=" is a pair with empty name and value. Only
  // the first "=" splits, so "a=b=c" gives "b=c". A "+" turns into a space before escapes are
  // decoded, which lets %2B come out as a real plus.
  const Case cases[] = {
      {"", {}},
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"&&a&=&b=", {{"a", ""}, {"", ""}, {"b", ""}}},
      {"a=b=c", {{"a", "b=c"}}},
      {"a+b=c+d%2B", {{"a b", "c d+"}}},
      {"%E2%80%A0=%zz%4", {{"\xE2\x80\xA0", "%zz%4"}}},
      // Bytes that are not UTF-8 become U+FFFD.
      {"x=%FF%C3", {{"x", "\xEF\xBF\xBD\xEF\xBF\xBD"}}},
      {"vers=https%3A%2F%2Forvane.fr%2Fa%3Fb%3D1", {{"vers", "https://orvane.fr/a?b=1"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_form(c.input), c.expected) << c.input;
}

TEST(UrlForm, Serialize) {
  EXPECT_EQ(serialize_form({}), "");
  EXPECT_EQ(serialize_form({{"a b", "c&d=e"}, {"", ""}}), "a+b=c%26d%3De&=");
  EXPECT_EQ(serialize_form({{"vers", "https://orvane.fr/a?b=1#c"}}),
            "vers=https%3A%2F%2Forvane.fr%2Fa%3Fb%3D1%23c");
  EXPECT_EQ(serialize_form({{"*-._", "!'()~\xC3\xA9"}}), "*-._=%21%27%28%29%7E%C3%A9");
}

TEST(UrlForm, RoundTrip) {
  // These texts contain the format's own separators and escape signs; leaving one of them
  // unencoded would split or change a pair on the way back.
  const FormPairs pairs = {{"a+b", "1 2"}, {"\xE2\x80\xA0", "%41"}, {"=&", "&="}};
  EXPECT_EQ(parse_form(serialize_form(pairs)), pairs);
}

}  // namespace
