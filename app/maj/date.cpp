/*
 * Parses an RFC 3339 date-time from left to right into its written fields. The helpers chiffres
 * and lire share one index into the text and move it past what they accept; analyser_date chains
 * them and gives nullopt at the first character or range that doesn't fit.
 */
#include "maj/date.hpp"

namespace orvane::maj {
namespace {

// Reads exactly `n` digits at `i`, advancing it.
std::optional<int> chiffres(std::string_view s, std::size_t& i, std::size_t n) {
  // The index never passes the end, so the subtraction can't wrap.
  if (s.size() - i < n) return std::nullopt;
  int valeur = 0;
  for (std::size_t k = 0; k < n; ++k, ++i) {
    char c = s[i];
    if (c < '0' || c > '9') return std::nullopt;
    valeur = valeur * 10 + (c - '0');
  }
  return valeur;
}

bool lire(std::string_view s, std::size_t& i, char attendu) {
  if (i >= s.size() || s[i] != attendu) return false;
  ++i;
  return true;
}

// The month must already be within 1 to 12, as it indexes the table. February has 28 days in 1900
// and 29 in 2000.
int jours_du_mois(int annee, int mois) {
  static constexpr int jours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool bissextile = (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0;
  return mois == 2 && bissextile ? 29 : jours[mois - 1];
}

}  // namespace

std::optional<DateHeure> analyser_date(std::string_view s) {
  DateHeure d;
  std::size_t i = 0;
  auto annee = chiffres(s, i, 4);
  if (!annee || !lire(s, i, '-')) return std::nullopt;
  auto mois = chiffres(s, i, 2);
  if (!mois || *mois < 1 || *mois > 12 || !lire(s, i, '-')) return std::nullopt;
  auto jour = chiffres(s, i, 2);
  if (!jour || *jour < 1 || *jour > jours_du_mois(*annee, *mois)) return std::nullopt;
  // lire leaves the index alone on a mismatch, so alternatives can be tried in turn.
  if (!lire(s, i, 'T') && !lire(s, i, 't')) return std::nullopt;
  auto heure = chiffres(s, i, 2);
  if (!heure || *heure > 23 || !lire(s, i, ':')) return std::nullopt;
  auto minute = chiffres(s, i, 2);
  if (!minute || *minute > 59 || !lire(s, i, ':')) return std::nullopt;
  auto seconde = chiffres(s, i, 2);
  if (!seconde || *seconde > 60) return std::nullopt;
  d = {*annee, *mois, *jour, *heure, *minute, *seconde, 0, 0};
  if (lire(s, i, '.')) {
    std::size_t debut = i;
    // The first digit is worth 100000000 ns: ".25" gives 200000000 + 50000000. After nine digits
    // the scale is 0, so the rest add nothing.
    std::uint32_t echelle = 100000000;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, echelle /= 10) {
      d.nanoseconde += static_cast<std::uint32_t>(s[i] - '0') * echelle;
    }
    if (i == debut) return std::nullopt;
  }
  if (lire(s, i, 'Z') || lire(s, i, 'z')) return i == s.size() ? std::optional(d) : std::nullopt;
  int signe = lire(s, i, '+') ? 1 : lire(s, i, '-') ? -1 : 0;
  if (signe == 0) return std::nullopt;
  auto h = chiffres(s, i, 2);
  if (!h || *h > 23 || !lire(s, i, ':')) return std::nullopt;
  auto m = chiffres(s, i, 2);
  if (!m || *m > 59 || i != s.size()) return std::nullopt;
  // The sign covers the minutes too: "-05:30" is -330.
  d.decalage_minutes = signe * (*h * 60 + *m);
  return d;
}

}  // namespace orvane::maj
