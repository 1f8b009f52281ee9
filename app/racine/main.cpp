// orvane-installer-racine SIGNATURE VERSION < ARCHIVE
//
// Started by pkexec under Orvane's own polkit action when the user may not
// write where Orvane is installed. Root acts only on what it can check: the
// archive's bytes, read whole into this process's memory and verified again
// against the key built into this program, and the bundle this program lives
// in, never a path from the user. Installed by the Debian package, it hands
// the checked package to the package manager instead of replacing the bundle.
// Exits with 0 once the update is in place.
#include <iostream>
#include <string>

#include "config/contexte.hpp"
#include "constantes/constantes.hpp"
#include "systeme/executable.hpp"
#include "systeme/processus.hpp"
#include "systeme/racine.hpp"
#include "maj/installation_paquet_debian.hpp"
#include "maj/installation_racine.hpp"
#include "maj/paquet.hpp"
#include "maj/reglages.hpp"

namespace {

int echec(const std::string& message) {
  std::cerr << "orvane-installer-racine: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvane;
  if (argc != 3) return echec("usage: orvane-installer-racine SIGNATURE VERSION < ARCHIVE");
  // Who runs the new program's trial: found before the environment, which
  // names the user pkexec acted for, is cleared.
  const auto essai_sous = systeme::identite_sans_privileges();
  // Nothing of the caller's environment reaches root's work.
  if (!systeme::preparer_pour_root()) return echec("doit tourner en root");

  const auto moi = systeme::executable_courant();
  if (!moi || !moi->has_parent_path()) return echec("paquet introuvable");
  const maj::ReglagesMiseAJour reglages = config::reglages_mise_a_jour();
  if (auto valides = maj::verifier_reglages(reglages); !valides) return echec(valides.erreur().message);
  const auto archive = systeme::lire_entree_standard(reglages.taille_archive_max);
  if (!archive) return echec("archive illisible ou plus grande que le maximum");

  const auto installee = Version::analyser(constantes::version);
  if (!installee) return echec("version intégrée invalide");

  if (maj::installe_par_le_paquet_debian(*moi)) {
    auto installe = maj::installer_paquet_debian(moi->parent_path(), *archive, argv[1], argv[2],
                                                 reglages, *installee, {.essai_sous = essai_sous});
    if (!installe) return echec(installe.erreur().message);
    return 0;
  }
  maj::EffetsSysteme effets(essai_sous);
  auto installee_ok = maj::installer_en_racine(moi->parent_path(), *archive, argv[1], argv[2],
                                               reglages, *installee, effets);
  if (!installee_ok) return echec(installee_ok.erreur().message);
  return 0;
}
