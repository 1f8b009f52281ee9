#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvane::maj {

// An RFC 3339 date-time, as written: the offset is kept, not applied.
struct DateHeure {
  int annee = 0, mois = 0, jour = 0;
  int heure = 0, minute = 0, seconde = 0;
  std::uint32_t nanoseconde = 0;  // fraction digits beyond the ninth are dropped
  int decalage_minutes = 0;       // offset from UTC, "Z" being 0

  friend bool operator==(const DateHeure&, const DateHeure&) = default;
};

// Strict "date-time" of RFC 3339: "T" and "Z" in either case, seconds up to 60
// (a leap second), days checked against the month and leap years.
std::optional<DateHeure> analyser_date(std::string_view texte);

}  // namespace orvane::maj
