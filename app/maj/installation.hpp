#pragma once

#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "maj/erreur.hpp"
#include "maj/installation_effets.hpp"
#include "maj/mise_a_jour.hpp"

namespace orvane::maj {

// The bundle's program, and the helper beside it that installs an update as
// root when the user may not write where the bundle lives.
inline constexpr std::string_view programme_principal = "orvane";
inline constexpr std::string_view programme_racine = "orvane-installer-racine";

// A downloaded archive whose signature was verified, with what the helper
// needs to verify it again.
struct ArchiveVerifiee {
  ArchiveVerifiee(std::span<const unsigned char> octets, std::string signature = {}, std::string version = {})
      : octets(octets), signature(std::move(signature)), version(std::move(version)) {}
  std::span<const unsigned char> octets;
  std::string signature;  // Base64 of the minisign signature, as in the manifest
  std::string version;
};

// What differs between the user's installation and root's.
struct Regles {
  // Root's: the staging directory beside the bundle only, everything given to
  // root before it is published, and no administrator step.
  bool racine = false;
  // The archive is the next Debian package: only the helper, as root,
  // installs it, through the package manager.
  bool paquet_debian = false;
  // How long the new program has to answer `--version`.
  std::chrono::milliseconds delai_essai{10'000};
};

// Replaces the installed application at `paquet` with the one in the verified
// archive, leaving either the new or the old application in place. The new
// program must answer `--version` first, and everything is on the disk before
// and after the swap. When the user may not write beside the bundle, the
// root-owned helper in the bundle does the whole installation instead. If even
// the old application cannot be put back, it is moved to a "(previous
// version)" name and the error says where.
Resultat<> installer(const std::filesystem::path& paquet, const ArchiveVerifiee& archive, Effets& effets,
                     const Regles& regles = {});

// The same on the real system, for the update the flow downloaded, over the
// actualiseur's bundle.
Resultat<> installer(const MiseAJour& mise_a_jour, const Actualiseur& actualiseur,
                     std::span<const unsigned char> archive);

// Whether the helper may be handed root's rights: it and the bundle holding
// it belong to root and only root may change them.
bool auxiliaire_de_confiance(Effets& effets, const std::filesystem::path& paquet);

// The new program in `dossier` must at least start within `delai` and say
// who it is.
Resultat<> essayer(Effets& effets, const std::filesystem::path& dossier, std::chrono::milliseconds delai);

// Root never runs a new program with its own rights: without an identity to
// drop to, the update is refused with this.
Erreur refus_essai_en_root();

// Whether a program's `--version` output names this program.
bool reponse_de_version(std::string_view sortie);

// The name an old application keeps when it cannot be put back:
// Orvane.app gives "Orvane (previous version).app".
std::filesystem::path nom_version_precedente(const std::filesystem::path& paquet);

}  // namespace orvane::maj
