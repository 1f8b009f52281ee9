#include "systeme/icu.hpp"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>

namespace orvane::systeme {
namespace {

// The ICU major versions probed: 59 was the first with the UTF-8 IDNA
// functions the URL library calls; the upper bound leaves room for years of
// releases at two a year.
constexpr int icu_la_plus_recente = 99;
constexpr int icu_la_plus_ancienne = 59;

// Distributions build ICU with versioned symbols; a build without them
// exports the plain name.
void* symbole(void* bibliotheque, const char* nom, int version) {
  void* adresse = dlsym(bibliotheque, (std::string(nom) + "_" + std::to_string(version)).c_str());
  return adresse != nullptr ? adresse : dlsym(bibliotheque, nom);
}

// The ICU library already in the process (the web engine's), found among the
// loaded objects without touching the file system: its path and major version.
struct Chargee {
  std::string chemin;
  int version = 0;
};

std::optional<Chargee> icu_chargee() {
  std::optional<Chargee> trouvee;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* donnees) {
        const std::string_view chemin = info->dlpi_name != nullptr ? info->dlpi_name : "";
        const std::string_view nom = chemin.substr(chemin.rfind('/') + 1);
        constexpr std::string_view prefixe = "libicuuc.so.";
        if (!nom.starts_with(prefixe)) return 0;
        int version = 0;
        for (char c : nom.substr(prefixe.size())) {
          if (c < '0' || c > '9') break;
          version = version * 10 + (c - '0');
        }
        if (version == 0) return 0;
        *static_cast<std::optional<Chargee>*>(donnees) = Chargee{std::string(chemin), version};
        return 1;
      },
      &trouvee);
  return trouvee;
}

std::optional<std::vector<void*>> ouvrir_et_resoudre(const std::string& fichier, int version,
                                                     std::span<const char* const> noms, int drapeaux) {
  void* bibliotheque = dlopen(fichier.c_str(), RTLD_LAZY | RTLD_LOCAL | drapeaux);
  if (bibliotheque == nullptr) return std::nullopt;
  std::vector<void*> fonctions;
  for (const char* nom : noms) {
    void* fonction = symbole(bibliotheque, nom, version);
    if (fonction == nullptr) {
      dlclose(bibliotheque);
      return std::nullopt;
    }
    fonctions.push_back(fonction);
  }
  return fonctions;
}

std::string fichier_de_version(int version) {
  return "libicuuc.so." + std::to_string(version);
}

}  // namespace

std::optional<std::vector<void*>> fonctions_icu(std::span<const char* const> noms, int version_compilee) {
  if (auto chargee = icu_chargee()) {
    if (auto fonctions = ouvrir_et_resoudre(chargee->chemin, chargee->version, noms, RTLD_NOLOAD))
      return fonctions;
  }
  // Without the web engine (tools, tests): the version built against first,
  // then every other from the newest down.
  if (auto fonctions = ouvrir_et_resoudre(fichier_de_version(version_compilee), version_compilee, noms, 0)) {
    return fonctions;
  }
  for (int version = icu_la_plus_recente; version >= icu_la_plus_ancienne; --version) {
    if (version == version_compilee) continue;
    if (auto fonctions = ouvrir_et_resoudre(fichier_de_version(version), version, noms, 0)) return fonctions;
  }
  return std::nullopt;
}

}  // namespace orvane::systeme
