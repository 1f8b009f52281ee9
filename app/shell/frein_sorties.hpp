#pragma once
// How often the window may hand addresses to the desktop. A page can ask for
// hand-offs in a loop (a script setting location to mailto: every few
// milliseconds, or pages that send each other outside); each one starts a
// program and may open a browser tab. The rule:
// - the same address as the previous hand-off, less than `intervalle` ago, is
//   one hand-off (a double click, both phases of one load);
// - after the user pressed a key or a button in the window, the next one goes;
// - without such an input, a page hands off at most once, and never less than
//   `intervalle` after the previous hand-off.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvane::shell {

class FreinSorties {
 public:
  using Instant = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::milliseconds intervalle{2000};

  // `gestes` counts the user's inputs in the window, `page` the pages it has
  // shown; both only grow. Answers whether the hand-off goes, and records it
  // when it does.
  bool laisser_passer(std::string_view adresse, Instant maintenant, std::uint64_t gestes, std::uint64_t page);

 private:
  bool deja_ = false;
  std::string adresse_;
  Instant instant_{};
  std::uint64_t gestes_ = 0;
  std::uint64_t page_ = 0;
};

}  // namespace orvane::shell
