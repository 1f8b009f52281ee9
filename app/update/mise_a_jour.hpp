#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "update/client.hpp"
#include "update/date.hpp"
#include "commun/semver.hpp"
#include "url/url.hpp"

namespace orvane::maj {

// What one run of the update flow works with.
struct Actualiseur {
  std::vector<url::Url> endpoints;
  std::string cle_publique;
  Version version_actuelle;
  std::string systeme;       // "linux", "darwin"
  std::string architecture;  // "x86_64", "aarch64"
  std::string type_paquet;   // "app"
  std::string agent;         // User-Agent
  std::vector<std::string> entetes;
  Transport transport;
  std::uint64_t taille_archive_max = 0;  // a longer download is refused
  bool version_signee_exigee = false;
  bool retours_en_arriere_permis = false;
  std::filesystem::path paquet;  // the installed application
};

// A published version that is an update, with what its download and
// installation need.
struct MiseAJour {
  std::string version_actuelle;
  std::string version;  // normalised: no leading "v", build metadata kept
  std::optional<DateHeure> date;
  std::optional<std::string> notes;
  std::string plateforme;
  url::Url adresse;
  std::string signature;
  nlohmann::json manifeste;
  std::string agent;
  std::vector<std::string> entetes;
  Transport transport;
  std::uint64_t taille_archive_max = 0;
  bool version_signee_exigee = false;
  std::string cle_publique;
  std::filesystem::path paquet;
};

}  // namespace orvane::maj
