#pragma once
// Files and folders for the unit tests.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::test {

// A fresh directory (its path made canonical), removed with its contents at
// destruction.
class DossierTemporaire {
 public:
  explicit DossierTemporaire(std::string_view prefixe = "orvane-test-");
  ~DossierTemporaire();
  DossierTemporaire(const DossierTemporaire&) = delete;
  DossierTemporaire& operator=(const DossierTemporaire&) = delete;
  const std::filesystem::path& chemin() const { return chemin_; }

 private:
  std::filesystem::path chemin_;
};

std::string lire_fichier(const std::filesystem::path& chemin);
std::vector<unsigned char> lire_octets(const std::filesystem::path& chemin);
// Writes the file, making its parent directories first.
void ecrire_fichier(const std::filesystem::path& chemin, std::string_view contenu);

}  // namespace orvane::test
