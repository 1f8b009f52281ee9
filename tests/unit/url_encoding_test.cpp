// Percent-encoding: the web-platform-tests rows for UTF-8, and the sets.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "url/form.hpp"
#include "url/url.hpp"

namespace {

using nlohmann::json;
using orvane::url::EncodeSet;
using orvane::url::Url;

TEST(UrlEncoding, Utf8RowsOfWebPlatformTests) {
  std::ifstream file(ORVANE_TESTDATA_DIR "/wpt-url/percent-encoding.json");
  const json cases = json::parse(file);
  int rows = 0;
  for (const json& c : cases) {
    // Entries that aren't objects are comments in the data, and rows without a "utf-8" output
    // concern other encodings.
    if (!c.is_object() || !c.at("output").contains("utf-8")) continue;
    const std::string input = c.at("input");
    const std::string output = c.at("output").at("utf-8");
    SCOPED_TRACE(input);
    // The same input goes in as query and as fragment, so one expected output checks both
    // encoders. The https scheme matters: it selects the query set for special schemes, which also
    // encodes the apostrophe.
    const std::optional<Url> url = Url::parse("https://doesnotmatter.invalid/?" + input + "#" + input);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->search(), "?" + output);
    EXPECT_EQ(url->hash(), "#" + output);
    ++rows;
  }
  // Without this, a data file in which no row qualifies would pass with nothing checked.
  EXPECT_GT(rows, 0);
}

TEST(UrlEncoding, EachSetEncodesItsOwnBytes) {
  const std::string all = " \"#<>`?^{}/:;=@[\\]|$%&+,!'()~*-._";
  struct Case {
    EncodeSet set;
    const char* expected;
  };
  // The same text runs through each set, so rows can be compared by eye. special_query differs
  // from query only in turning ' into %27; form differs from component in writing the space as +
  // and in also encoding !'()~.
  const Case cases[] = {
      {EncodeSet::c0_control, " \"#<>`?^{}/:;=@[\\]|$%&+,!'()~*-._"},
      {EncodeSet::fragment, "%20%22#%3C%3E%60?^{}/:;=@[\\]|$%&+,!'()~*-._"},
      {EncodeSet::query, "%20%22%23%3C%3E`?^{}/:;=@[\\]|$%&+,!'()~*-._"},
      {EncodeSet::special_query, "%20%22%23%3C%3E`?^{}/:;=@[\\]|$%&+,!%27()~*-._"},
      {EncodeSet::path, "%20%22%23%3C%3E%60%3F%5E%7B%7D/:;=@[\\]|$%&+,!'()~*-._"},
      {EncodeSet::userinfo, "%20%22%23%3C%3E%60%3F%5E%7B%7D%2F%3A%3B%3D%40%5B%5C%5D%7C$%&+,!'()~*-._"},
      {EncodeSet::component,
       "%20%22%23%3C%3E%60%3F%5E%7B%7D%2F%3A%3B%3D%40%5B%5C%5D%7C%24%25%26%2B%2C!'()~*-._"},
      {EncodeSet::form,
       "+%22%23%3C%3E%60%3F%5E%7B%7D%2F%3A%3B%3D%40%5B%5C%5D%7C%24%25%26%2B%2C%21%27%28%29%7E*-._"},
  };
  for (const Case& c : cases) {
    // The set's number is printed because the input is the same in all rows and wouldn't tell
    // which one failed.
    EXPECT_EQ(orvane::url::percent_encode(all, c.set), c.expected) << static_cast<int>(c.set);
  }
  // Controls and every non-ASCII byte belong to all sets; hex is upper case.
  EXPECT_EQ(orvane::url::percent_encode("\x01\x7F\xC3\xA9", EncodeSet::c0_control), "%01%7F%C3%A9");
}

TEST(UrlEncoding, DecodeKeepsMalformedEscapes) {
  // Hex digits of either case decode, so %41 and %4a give "AJ". A % without two hex digits after
  // it is copied through, including at the very end.
  EXPECT_EQ(orvane::url::percent_decode("%41%4a%zz%4%"), "AJ%zz%4%");
  // The length of 2 is needed because the decoded text starts with a NUL, where a plain literal
  // would end.
  EXPECT_EQ(orvane::url::percent_decode("%00%ff"), std::string("\0\xFF", 2));
}

TEST(UrlEncoding, DomainToAscii) {
  EXPECT_EQ(orvane::url::domain_to_ascii("Bücher.DE"), "xn--bcher-kva.de");
  EXPECT_EQ(orvane::url::domain_to_ascii("EXAMPLE.com"), "example.com");
  EXPECT_EQ(orvane::url::domain_to_ascii("a b"), std::nullopt);
  // These bytes are U+FFFD itself, which no host may contain, so text damaged in decoding can't
  // turn into a domain.
  EXPECT_EQ(orvane::url::domain_to_ascii("\xEF\xBF\xBD.com"), std::nullopt);
  // Strict mode applies the STD3 rules and the DNS lengths.
  EXPECT_EQ(orvane::url::domain_to_ascii("a_b.com", true), std::nullopt);
  EXPECT_EQ(orvane::url::domain_to_ascii("a_b.com", false), "a_b.com");
  // A DNS label holds at most 63 bytes, so 64 is the shortest that strict mode must refuse.
  EXPECT_EQ(orvane::url::domain_to_ascii(std::string(64, 'x') + ".com", true), std::nullopt);
}

}  // namespace
