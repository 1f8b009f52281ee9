// The check's path from a response body to the update decision, as the
// update task runs it: bounded body, bounded JSON parse, manifest, decision,
// on a thread of the task runtime's kind (a default std::thread).
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string_view>
#include <thread>

#include "maj/actualiseur.hpp"
#include "maj/json_borne.hpp"
#include "maj/manifeste.hpp"

using namespace orvane;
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
    a.reglages.retours_en_arriere_permis = retours;
    auto decision = decider(manifeste.valeur(), a);
    if (decision && decision.valeur()) {
      // The record's version must read back as the manifest's.
      if (!Version::analyser(decision.valeur()->version)) __builtin_trap();
    }
  }
}

// One task thread for the whole run: a new thread per input would cost more
// than the check itself.
class FilDeTache {
 public:
  FilDeTache() : fil_([this] { boucler(); }) {}

  void executer(std::string_view corps) {
    std::unique_lock verrou(mutex_);
    corps_ = corps;
    a_faire_ = true;
    signal_.notify_all();
    signal_.wait(verrou, [this] { return !a_faire_; });
  }

 private:
  [[noreturn]] void boucler() {
    while (true) {
      std::unique_lock verrou(mutex_);
      signal_.wait(verrou, [this] { return a_faire_; });
      verifier(corps_);
      a_faire_ = false;
      signal_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable signal_;
  std::string_view corps_;
  bool a_faire_ = false;
  std::thread fil_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  static FilDeTache* fil = new FilDeTache;  // never joined: the process ends with the run
  fil->executer({reinterpret_cast<const char*>(donnees), taille});
  return 0;
}
