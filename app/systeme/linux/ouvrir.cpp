#include "systeme/ouvrir.hpp"

#include <chrono>
#include <thread>

#include "systeme/processus.hpp"

namespace orvane::systeme {

namespace {

// xdg-open ends at once when it hands the address on, with a non-zero status
// when no handler exists or the handler failed. On a desktop it does not know,
// it runs the browser itself and only returns when the browser closes: an end
// this late says nothing about the hand-off.
constexpr auto delai_de_reponse = std::chrono::seconds(5);

}  // namespace

// xdg-open takes one operand and no "--"; an argument beginning with "-" would
// be read as an option. Serialised http, https, mailto and file URLs never
// begin with "-", so such an argument is refused rather than passed on.
void ouvrir_adresse(const std::string& adresse, std::function<void(bool)> fin) {
  auto finir = [&fin](bool pris) {
    if (fin) fin(pris);
  };
  if (adresse.empty() || adresse.front() == '-') return finir(false);

  Lancement lancement;
  lancement.programme = "xdg-open";
  lancement.arguments = {adresse};
  lancement.entree = lancement.sortie = lancement.erreurs = flux_nul;
  int pid = -1;
  if (lancer(lancement, pid)) return finir(false);

  // The caller never waits: a thread of its own collects the handler's end.
  std::thread([pid, fin = std::move(fin), debut = std::chrono::steady_clock::now()] {
    const bool reussi = attendre(pid) == 0;
    const bool tard = std::chrono::steady_clock::now() - debut >= delai_de_reponse;
    if (fin) fin(reussi || tard);
  }).detach();
}

}  // namespace orvane::systeme
