/*
 * Words the match count in the interface language, grouping its digits and capping the number
 * shown.
 */
#include "shell/recherche.hpp"

#include <string_view>

#include "shell/langue.hpp"

namespace orvane::shell {

namespace {

// Digits in groups of three: "1 000" (narrow no-break space) in French,
// "1,000" in English.
std::string nombre_groupe(unsigned nombre, std::string_view separateur) {
  std::string chiffres = std::to_string(nombre);
  std::string sortie;
  for (std::size_t i = 0; i < chiffres.size(); ++i) {
    // A separator goes in where the digits left are a multiple of three: 12345 gets one at i = 2,
    // with three left. Testing i > 0 keeps 100 from starting with one.
    if (i > 0 && (chiffres.size() - i) % 3 == 0) sortie += separateur;
    sortie += chiffres[i];
  }
  return sortie;
}

}  // namespace

std::string texte_correspondances(unsigned nombre) {
  if (nombre == 0) return std::string(t("Aucune correspondance", "No matches"));
  const std::string_view separateur = t("\u202F", ",");
  // Exactly 1000 still reads as a count; 1001 becomes "More than 1,000 matches".
  if (nombre > correspondances_comptees) {
    return std::string(t("Plus de ", "More than ")) + nombre_groupe(correspondances_comptees, separateur) +
           std::string(t(" correspondances", " matches"));
  }
  return nombre_groupe(nombre, separateur) +
         std::string(nombre == 1 ? t(" correspondance", " match") : t(" correspondances", " matches"));
}

}  // namespace orvane::shell
