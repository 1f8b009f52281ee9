/*
 * Compares each hand-off with the last one that went. A refusal records nothing, so repeated
 * refused attempts do not push the end of the interval further away.
 */
#include "shell/frein_sorties.hpp"

namespace orvane::shell {

bool FreinSorties::laisser_passer(std::string_view adresse, Instant maintenant, std::uint64_t gestes,
                                  std::uint64_t page) {
  if (deja_) {
    const bool recent = maintenant - instant_ < intervalle;
    if (recent && adresse == adresse_) return false;
    const bool geste = gestes != gestes_;
    // At 2000 ms the interval is over, yet without a new input the same page is still refused.
    if (!geste && (page == page_ || recent)) return false;
  }
  deja_ = true;
  adresse_ = adresse;
  instant_ = maintenant;
  gestes_ = gestes;
  page_ = page;
  return true;
}

}  // namespace orvane::shell
