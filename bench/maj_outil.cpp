// Drives the update service for bench/maj.sh.
//   maj_outil verifier ARCHIVE SIGNATURE_B64_FILE PUBKEY_B64_FILE VERSION
//   maj_outil chercher ENDPOINT PUBKEY_B64_FILE
// The second checks, downloads and verifies, then prints the peak resident
// memory and the archive size.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "src/update/actualiseur.hpp"
#include "src/update/signature.hpp"
#include "src/update/telechargement.hpp"

using namespace orvane::maj;

namespace {

std::string lire(const char* chemin) {
  std::error_code e;
  std::string contenu(std::filesystem::file_size(chemin, e), '\0');
  std::ifstream f(chemin, std::ios::binary);
  f.read(contenu.data(), static_cast<std::streamsize>(contenu.size()));
  return contenu;
}

int echec(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "verifier" && argc == 6) {
    // Mapped rather than read: the download hands the verifier bytes that are
    // already in memory, so copying the file in would be the tool's own cost.
    int fd = open(argv[2], O_RDONLY | O_CLOEXEC);
    struct stat etat {};
    if (fd < 0 || fstat(fd, &etat) != 0) return echec("archive illisible");
    auto taille = static_cast<std::size_t>(etat.st_size);
    void* archive = mmap(nullptr, taille, PROT_READ, MAP_PRIVATE, fd, 0);
    if (archive == MAP_FAILED) return echec("archive illisible");
    madvise(archive, taille, MADV_SEQUENTIAL);
    auto r = verifier_signature({static_cast<const unsigned char*>(archive), taille}, lire(argv[3]),
                                lire(argv[4]), argv[5], false);
    return r ? 0 : echec(r.erreur().message);
  }
  if (mode == "chercher" && argc == 4) {
    nlohmann::json reglages = {{"endpoints", {argv[2]}}, {"pubkey", lire(argv[3])}};
    auto lus = lire_reglages(reglages);
    if (!lus) return echec(lus.erreur().message);
    auto a = construire_actualiseur(lus.valeur(), *Version::analyser("0.3.3"), executable_courant());
    if (!a) return echec(a.erreur().message);
    auto trouvee = chercher(a.valeur());
    if (!trouvee || !trouvee.valeur()) return echec("pas de mise à jour");
    auto archive = telecharger(*trouvee.valeur(), {}, {});
    if (!archive) return echec(archive.erreur().message);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("pic_kio %ld archive_octets %zu\n", usage.ru_maxrss, archive.valeur().size());
    return 0;
  }
  return echec("usage: maj_outil verifier ARCHIVE SIG PUB VERSION | chercher ENDPOINT PUB");
}
