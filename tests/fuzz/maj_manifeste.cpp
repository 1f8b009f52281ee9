// The check's path from a response body to the update decision, as the
// update task runs it: bounded body, bounded JSON parse, manifest, decision,
// on a thread of the task runtime's kind (a default std::thread).
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>
#include <thread>

#include "src/update/actualiseur.hpp"
#include "src/update/json_borne.hpp"
#include "src/update/manifeste.hpp"

using namespace orvane::maj;

namespace {

void verifier(std::string_view corps) {
  static const Actualiseur actualiseur = [] {
    ReglagesMiseAJour reglages;
    reglages.endpoints.push_back(
        *orvane::url::Url::parse("https://exemple.fr/{{target}}/{{current_version}}"));
    reglages.cle_publique = "cle";
    return construire_actualiseur(reglages, *Version::analyser("0.3.3+7"), "/opt/orvane/orvane").valeur();
  }();
  if (corps.size() > taille_manifeste_max) return;  // the client stops receiving there
  auto json = lire_json(corps);
  if (!json) return;
  auto manifeste = lire_manifeste(json.valeur());
  if (!manifeste) return;
  for (bool retours : {false, true}) {
    Actualiseur a = actualiseur;
    a.retours_en_arriere_permis = retours;
    auto decision = decider(manifeste.valeur(), a);
    if (decision && decision.valeur()) {
      // The record's version must read back as the manifest's.
      if (!Version::analyser(decision.valeur()->version)) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  std::string_view corps(reinterpret_cast<const char*>(donnees), taille);
  std::thread tache([corps] { verifier(corps); });
  tache.join();
  return 0;
}
