// Runs web-platform-tests URL data against the URL library: files in the
// urltestdata format (parse with base, compare every component) or the
// toascii format (a host inside an https URL). Prints each failure and ends
// with "N passed, M failed". A malformed case counts as failed; it never stops
// the run.

#include <fstream>
#include <iterator>
#include <optional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "url/url.hpp"
#include "usv_json.hpp"

namespace {

using nlohmann::json;
using orvane::url::Url;

// A string member; absent and null both mean "not given".
std::optional<std::string> text(const json& c, const char* field) {
  auto it = c.find(field);
  if (it == c.end() || it->is_null()) return std::nullopt;
  // A wrong type throws instead of passing for absent; main catches it and reports that one case
  // as malformed.
  if (!it->is_string()) throw std::invalid_argument(std::string(field) + " is not a string");
  return it->get<std::string>();
}

std::string input_of(const json& c) {
  auto input = text(c, "input");
  if (!input) throw std::invalid_argument("input is missing");
  return *input;
}

// The differences between what the case expects and what the parser gave.
std::vector<std::string> check_parse(const json& c) {
  std::vector<std::string> problems;
  const std::string input = input_of(c);
  const std::optional<std::string> base = text(c, "base");
  // Without a base the input must parse by itself; a null base is treated the same way as a
  // missing one.
  const std::optional<Url> url = base ? Url::parse(input, *base) : Url::parse(input);
  // When failure is expected, the outcome is settled here and component fields are not looked at.
  if (c.value("failure", false)) {
    if (url) problems.push_back("parsed as " + url->href() + " but should fail");
    return problems;
  }
  if (!url) {
    problems.push_back("failed to parse");
    return problems;
  }
  // A field the case leaves out is not compared. Mismatches pile up instead of stopping at the
  // first, so one run shows all the differing components.
  const auto expect = [&](const char* field, const std::string& actual) {
    if (auto expected = text(c, field); expected && *expected != actual) {
      problems.push_back(std::string(field) + " is \"" + actual + "\", expected \"" + *expected + "\"");
    }
  };
  expect("href", url->href());
  expect("protocol", url->protocol());
  expect("username", url->username());
  expect("password", url->password());
  expect("host", url->host());
  expect("hostname", url->hostname());
  expect("port", url->port());
  expect("pathname", url->pathname());
  expect("search", url->search());
  expect("hash", url->hash());
  expect("origin", url->origin().serialize());
  return problems;
}

std::vector<std::string> check_toascii(const json& c) {
  std::vector<std::string> problems;
  const std::string input = input_of(c);
  // The fixed "/x" shows whether the input stayed inside the host: one containing "/" or "?" would
  // change the path and be caught below.
  const std::optional<Url> url = Url::parse("https://" + input + "/x");
  const std::optional<std::string> expected = text(c, "output");
  // main sends a case here only when it has an "output" key, so a missing value at this point is a
  // null one, meaning that the host must be refused.
  if (!expected) {
    if (url) problems.push_back("gave host " + url->host() + " but should fail");
    return problems;
  }
  const std::string& output = *expected;
  if (!url) {
    problems.push_back("failed to parse");
  } else if (url->host() != output || url->hostname() != output || url->pathname() != "/x" ||
             url->href() != "https://" + output + "/x") {
    problems.push_back("gave " + url->href() + ", expected host " + output);
  }
  return problems;
}

// Reads "--skip FILE": one JSON-encoded input per line, with a "#" comment
// line above each group saying why those cases are skipped.
std::set<std::string> read_skip_list(const char* path) {
  std::set<std::string> inputs;
  std::ifstream file(path);
  if (!file) throw std::runtime_error(std::string("cannot read ") + path);
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    // Decoding each line as JSON lets an input with line breaks or control characters fit on one
    // line. Such a line begins with a quote, so an input starting with "#" isn't taken for a
    // comment. A line that isn't a JSON string throws, and main then exits with 2.
    inputs.insert(json::parse(line).get<std::string>());
  }
  return inputs;
}

}  // namespace

// Exits with 0 when no case failed, 1 when at least one did, and 2 when the arguments, the skip
// list or a data file can't be used.
int main(int argc, char** argv) {
  std::set<std::string> skip;
  int first = 1;
  // The option is recognised only as the first argument. With a list but no file after it, first
  // equals argc and the usage message follows.
  if (argc >= 3 && std::string_view(argv[1]) == "--skip") {
    try {
      skip = read_skip_list(argv[2]);
    } catch (const std::exception& e) {
      std::cerr << "url-conformance: " << e.what() << "\n";
      return 2;
    }
    first = 3;
  }
  if (first >= argc) {
    std::cerr << "usage: url-conformance [--skip LIST] FILE...\n";
    return 2;
  }
  long passed = 0, failed = 0, skipped = 0;
  for (int i = first; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    json cases;
    try {
      // Checked inside the try so that an unopened file is reported like bad JSON. Either one ends
      // the run at once, without totals, even if earlier files went through.
      if (!file) throw std::runtime_error("cannot read the file");
      const std::string contents{std::istreambuf_iterator<char>(file), {}};
      // Lone surrogates must go before parsing: the JSON library rejects them, and a single one
      // would cost the whole file.
      cases = json::parse(lone_surrogates_replaced(contents));
      if (!cases.is_array()) throw std::runtime_error("not an array of cases");
    } catch (const std::exception& e) {
      std::cerr << argv[i] << ": " << e.what() << "\n";
      return 2;
    }
    for (const json& c : cases) {
      if (!c.is_object()) continue;  // comments
      // The format is decided case by case, so one file may mix both; an "href" or "failure" key
      // marks a urltestdata case even if it has an "output".
      const bool toascii = c.contains("output") && !c.contains("href") && !c.contains("failure");
      std::vector<std::string> problems;
      try {
        problems = toascii ? check_toascii(c) : check_parse(c);
      } catch (const std::exception& e) {
        problems.push_back(std::string("malformed case: ") + e.what());
      }
      const auto input = c.find("input");
      // The type is tested before get because this line is outside the try: a malformed case
      // without a string input would otherwise end the program.
      const bool listed = input != c.end() && input->is_string() && skip.count(input->get<std::string>()) > 0;
      // Any problem excuses a listed case, a malformed one included, and it then counts as neither
      // passed nor failed.
      if (listed && !problems.empty()) {
        ++skipped;
        continue;
      }
      // A listed case that passes means the list is stale.
      if (listed) problems.push_back("passes but is listed as skipped");
      if (problems.empty()) {
        ++passed;
        continue;
      }
      ++failed;
      std::ostringstream line;
      // A case without an input prints null here. Dumping as JSON keeps control characters
      // escaped, so each failure stays on one line.
      line << argv[i] << ": " << c.value("input", json()).dump();
      if (auto base = c.find("base"); base != c.end() && base->is_string()) line << " (base " << base->dump() << ")";
      for (const std::string& p : problems) line << "; " << p;
      std::cout << line.str() << "\n";
    }
  }
  std::cout << passed << " passed, " << failed << " failed";
  // Shown whenever a list was given with entries, even if the count is 0; skipped cases don't
  // affect the exit code.
  if (!skip.empty()) std::cout << ", " << skipped << " skipped";
  std::cout << "\n";
  return failed > 0 ? 1 : 0;
}
