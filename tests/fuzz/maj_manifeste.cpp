// The update manifest reader and decision on arbitrary response bodies.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "src/update/actualiseur.hpp"
#include "src/update/manifeste.hpp"

using namespace orvane::maj;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  static const Actualiseur actualiseur = [] {
    ReglagesMiseAJour reglages;
    reglages.endpoints.push_back(
        *orvane::url::Url::parse("https://exemple.fr/{{target}}/{{current_version}}"));
    reglages.cle_publique = "cle";
    return construire_actualiseur(reglages, *Version::analyser("0.3.3+7"), "/opt/orvane/orvane").valeur();
  }();
  std::string_view corps(reinterpret_cast<const char*>(donnees), taille);
  auto json = nlohmann::json::parse(corps, nullptr, false);
  if (json.is_discarded()) return 0;
  auto manifeste = lire_manifeste(json);
  if (!manifeste) return 0;
  for (bool retours : {false, true}) {
    Actualiseur a = actualiseur;
    a.retours_en_arriere_permis = retours;
    auto decision = decider(manifeste.valeur(), a);
    if (decision && decision.valeur()) {
      // The record's version must read back as the manifest's.
      if (!Version::analyser(decision.valeur()->version)) __builtin_trap();
    }
  }
  return 0;
}
