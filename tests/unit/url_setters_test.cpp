// The web-platform-tests setter cases, every section.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "url/url.hpp"

namespace {

using nlohmann::json;
using orvane::url::Url;

// The file is read and parsed on the first call, and the same object serves each section after
// that. It lives until the program ends, so callers may keep references into it. If parsing
// throws, the next call tries again.
const json& setter_cases() {
  static const json cases = [] {
    std::ifstream file(ORVANE_TESTDATA_DIR "/wpt-url/setters_tests.json");
    return json::parse(file);
  }();
  return cases;
}

// Maps a component name from the data to its getter. An unknown name is recorded as a failure, so
// a misspelt or new key can't go unnoticed.
std::string component(const Url& url, const std::string& name) {
  if (name == "href") return url.href();
  if (name == "protocol") return url.protocol();
  if (name == "username") return url.username();
  if (name == "password") return url.password();
  if (name == "host") return url.host();
  if (name == "hostname") return url.hostname();
  if (name == "port") return url.port();
  if (name == "pathname") return url.pathname();
  if (name == "search") return url.search();
  if (name == "hash") return url.hash();
  ADD_FAILURE() << "unknown component " << name;
  return {};
}

// The parameter is a section name, used both as key into the data and to choose the setter.
class UrlSetters : public testing::TestWithParam<std::string> {};

TEST_P(UrlSetters, MatchWebPlatformTests) {
  const std::string section = GetParam();
  const json& cases = setter_cases().at(section);
  ASSERT_FALSE(cases.empty());
  for (const json& c : cases) {
    SCOPED_TRACE(c.at("href").get<std::string>() + " <- " + c.at("new_value").dump());
    std::optional<Url> url = Url::parse(c.at("href").get<std::string>());
    // A failed assertion ends the whole section here, since the lines below dereference the URL.
    ASSERT_TRUE(url);
    const std::string value = c.at("new_value");
    if (section == "protocol") url->set_protocol(value);
    if (section == "username") url->set_username(value);
    if (section == "password") url->set_password(value);
    if (section == "host") url->set_host(value);
    if (section == "hostname") url->set_hostname(value);
    if (section == "port") url->set_port(value);
    if (section == "pathname") url->set_pathname(value);
    if (section == "search") url->set_search(value);
    if (section == "hash") url->set_hash(value);
    // Only the components a case lists are compared; the others aren't checked.
    for (const auto& [name, expected] : c.at("expected").items()) {
      EXPECT_EQ(component(*url, name), expected.get<std::string>()) << name;
    }
    // What a setter produces parses back to itself.
    const std::optional<Url> again = Url::parse(url->href());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->href(), url->href());
  }
}

// Each name needs a matching branch in the test body, otherwise the URL would stay as parsed and
// be compared unchanged.
INSTANTIATE_TEST_SUITE_P(Sections, UrlSetters,
                         testing::Values("protocol", "username", "password", "host", "hostname", "port",
                                         "pathname", "search", "hash"));

}  // namespace
