#include "support/fichiers.hpp"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orvane::test {
namespace fs = std::filesystem;

DossierTemporaire::DossierTemporaire(std::string_view prefixe) {
  std::string modele = (fs::temp_directory_path() / (std::string(prefixe) + "XXXXXX")).string();
  if (mkdtemp(modele.data()) == nullptr) throw std::runtime_error("mkdtemp " + modele);
  chemin_ = fs::canonical(modele);
}

DossierTemporaire::~DossierTemporaire() {
  std::error_code ignoree;
  fs::remove_all(chemin_, ignoree);
}

std::string lire_fichier(const fs::path& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<unsigned char> lire_octets(const fs::path& chemin) {
  const std::string s = lire_fichier(chemin);
  return {s.begin(), s.end()};
}

void ecrire_fichier(const fs::path& chemin, std::string_view contenu) {
  if (chemin.has_parent_path()) fs::create_directories(chemin.parent_path());
  std::ofstream f(chemin, std::ios::binary);
  f.write(contenu.data(), static_cast<std::streamsize>(contenu.size()));
}

}  // namespace orvane::test
