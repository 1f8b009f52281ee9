// Drives the update service for bench/maj.sh.
//   maj_outil verifier ARCHIVE SIGNATURE_B64_FILE PUBKEY_B64_FILE VERSION
//   maj_outil continu ARCHIVE SIGNATURE_B64_FILE PUBKEY_B64_FILE VERSION
//   maj_outil chercher ENDPOINT PUBKEY_B64_FILE [MAX_ARCHIVE_BYTES]
// The first verifies the whole archive at once. The second feeds it in
// 16 KiB pieces, as a download does, and prints the time verification takes
// once the last piece is in. The third checks, downloads and verifies, then
// prints the peak resident memory, the archive size and the time from the
// last byte received to verification done; on failure it still prints the
// peak, with the error.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "systeme/executable.hpp"
#include "maj/actualiseur.hpp"
#include "maj/signature.hpp"
#include "maj/telechargement.hpp"

using namespace orvane;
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

long pic_kio() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The archive file, mapped: the download hands the verifier bytes that are
// already in memory, so copying the file in would be the tool's own cost.
std::span<const unsigned char> projeter(const char* chemin) {
  int fd = open(chemin, O_RDONLY | O_CLOEXEC);
  struct stat etat {};
  if (fd < 0 || fstat(fd, &etat) != 0) return {};
  auto taille = static_cast<std::size_t>(etat.st_size);
  void* archive = mmap(nullptr, taille, PROT_READ, MAP_PRIVATE, fd, 0);
  if (archive == MAP_FAILED) return {};
  madvise(archive, taille, MADV_SEQUENTIAL);
  return {static_cast<const unsigned char*>(archive), taille};
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "verifier" && argc == 6) {
    auto archive = projeter(argv[2]);
    if (archive.empty()) return echec("archive illisible");
    auto r = verifier_signature(archive, lire(argv[3]), lire(argv[4]), argv[5], false);
    return r ? 0 : echec(r.erreur().message);
  }
  if (mode == "continu" && argc == 6) {
    auto archive = projeter(argv[2]);
    if (archive.empty()) return echec("archive illisible");
    VerificationEnContinu verification(lire(argv[3]), lire(argv[4]), argv[5], false);
    for (std::size_t i = 0; i < archive.size(); i += 16384) {
      verification.ajouter(archive.subspan(i, std::min<std::size_t>(16384, archive.size() - i)));
    }
    auto debut = std::chrono::steady_clock::now();
    auto r = verification.terminer(archive);
    std::chrono::duration<double, std::milli> duree = std::chrono::steady_clock::now() - debut;
    if (!r) return echec(r.erreur().message);
    std::printf("apres_dernier_octet_ms %.3f\n", duree.count());
    return 0;
  }
  if (mode == "chercher" && (argc == 4 || argc == 5)) {
    auto endpoint = url::Url::parse(argv[2]);
    if (!endpoint) return echec("endpoint qui n'est pas une adresse");
    ReglagesMiseAJour reglages;
    reglages.endpoints = {std::move(*endpoint)};
    reglages.cle_publique = lire(argv[3]);
    if (auto valides = verifier_reglages(reglages); !valides) return echec(valides.erreur().message);
    auto a = construire_actualiseur(reglages, *Version::analyser("0.3.3"), systeme::executable_courant());
    if (!a) return echec(a.erreur().message);
    if (argc == 5) a.valeur().reglages.taille_archive_max = std::stoull(argv[4]);
    auto trouvee = chercher(a.valeur());
    if (!trouvee) return echec("pic_kio " + std::to_string(pic_kio()) + " " + trouvee.erreur().message);
    if (!trouvee.valeur()) return echec("pas de mise à jour");
    std::chrono::steady_clock::time_point dernier_octet;
    auto archive =
        telecharger(*trouvee.valeur(), a.valeur(), {}, [&] { dernier_octet = std::chrono::steady_clock::now(); });
    std::chrono::duration<double, std::milli> apres = std::chrono::steady_clock::now() - dernier_octet;
    if (!archive) return echec("pic_kio " + std::to_string(pic_kio()) + " " + archive.erreur().message);
    std::printf("pic_kio %ld archive_octets %zu apres_dernier_octet_ms %.3f\n", pic_kio(),
                archive.valeur().size(), apres.count());
    return 0;
  }
  return echec("usage: maj_outil verifier|continu ARCHIVE SIG PUB VERSION | chercher ENDPOINT PUB [MAX]");
}
