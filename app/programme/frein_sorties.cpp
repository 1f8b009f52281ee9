/*
 * Judges each hand-off against the last one that went; a refusal records nothing.
 */
#include "programme/frein_sorties.hpp"

namespace orvane::programme {

bool FreinSorties::laisser_passer(std::string_view adresse, std::uint64_t gestes) {
  const systeme::Instant maintenant = horloge_();
  if (deja_) {
    if (gestes == gestes_ && !acte_hors_fenetre_) return false;
    // The second click raises gestes, so only the delay stops it: 300 ms is refused, 500 ms goes.
    if (adresse == adresse_ && maintenant - instant_ < double_clic) return false;
  }
  deja_ = true;
  adresse_ = adresse;
  instant_ = maintenant;
  gestes_ = gestes;
  acte_hors_fenetre_ = false;
  return true;
}

}  // namespace orvane::programme
