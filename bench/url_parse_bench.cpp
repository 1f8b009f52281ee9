// URL parsing: every input of the web-platform-tests data against its base.

#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "url/url.hpp"

namespace {

using orvane::url::Url;

// Measures URL parsing in two ways: over a whole set of test inputs, and on one fixed address. The
// inputs and their bases are loaded once and kept for the life of the process, so reading the JSON
// and parsing the bases stay out of the timed loop. Results are handed to DoNotOptimize so that
// the parsing is not removed as unused work.
struct Input {
  std::string text;
  std::optional<Url> base;
};

const std::vector<Input>& inputs() {
  static const std::vector<Input> all = [] {
    std::vector<Input> list;
    std::ifstream file(ORVANE_TESTDATA_DIR "/wpt-url/urltestdata.json");
    for (const auto& c : nlohmann::json::parse(file)) {
      if (!c.is_object()) continue;
      Input input{c.at("input").get<std::string>(), std::nullopt};
      // An absent or null base leaves nullopt, and the input is then parsed without one.
      if (c.contains("base") && c["base"].is_string()) {
        input.base = Url::parse(c["base"].get<std::string>());
        if (!input.base) continue;  // the case expects the base itself to fail
      }
      list.push_back(std::move(input));
    }
    return list;
  }();
  return all;
}

void BM_UrlParseTestData(benchmark::State& state) {
  const std::vector<Input>& list = inputs();
  std::size_t bytes = 0;
  // Counts the input texts only, so the byte rate ignores the bases.
  for (const Input& input : list) bytes += input.text.size();
  for (auto _ : state) {
    for (const Input& input : list) {
      auto url = Url::parse(input.text, input.base ? &*input.base : nullptr);
      benchmark::DoNotOptimize(url);
    }
  }
  const auto urls = static_cast<double>(list.size());
  // A rate, then inverted, gives seconds per URL: 800 inputs over 1000 iterations in 0.4 s are 2
  // million per second, shown as 500n.
  state.counters["ns_per_url"] =
      benchmark::Counter(urls * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_UrlParseTestData);

void BM_UrlParseSiteAddress(benchmark::State& state) {
  for (auto _ : state) {
    auto url = Url::parse("https://orvane.fr/compte/profil?onglet=securite#mot-de-passe");
    benchmark::DoNotOptimize(url);
  }
}
BENCHMARK(BM_UrlParseSiteAddress);

}  // namespace
