#pragma once
// How often the window may hand addresses to the desktop. A page can ask for
// hand-offs in a loop (a script setting location to mailto: every few
// milliseconds, a refresh to a changing outside address); each one starts a
// program and may open a browser tab. Only the member's own acts count:
// - without a key press or a click in the window since the last hand-off, or
//   a link of the program's scheme the member followed in another program,
//   nothing more goes (a page on its own hands off at most once);
// - after one, the next goes, whatever went before, except the same address
//   again within `double_clic` (the second click of a double click).

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "systeme/horloge.hpp"

namespace orvane::programme {

class FreinSorties {
 public:
  static constexpr std::chrono::milliseconds double_clic{500};

  explicit FreinSorties(systeme::Horloge horloge = systeme::maintenant_sans_veille) : horloge_(std::move(horloge)) {}

  // `gestes` counts the member's inputs in the window and only grows.
  // Answers whether the hand-off goes, and records it when it does.
  bool laisser_passer(std::string_view adresse, std::uint64_t gestes);
  // The member acted outside the window (followed a deep link): the next
  // hand-off goes.
  void noter_acte_hors_fenetre() { acte_hors_fenetre_ = true; }

 private:
  systeme::Horloge horloge_;
  bool deja_ = false;
  std::string adresse_;
  systeme::Instant instant_{};
  std::uint64_t gestes_ = 0;
  bool acte_hors_fenetre_ = false;
};

}  // namespace orvane::programme
