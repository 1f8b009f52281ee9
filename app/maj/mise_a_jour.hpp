#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "maj/client.hpp"
#include "maj/date.hpp"
#include "maj/reglages.hpp"
#include "commun/semver.hpp"
#include "url/url.hpp"

namespace orvane::maj {

// What one run of the update flow works with.
struct Actualiseur {
  ReglagesMiseAJour reglages;  // whole, as read from the configuration
  Version version_actuelle;
  std::string systeme;       // "linux", "darwin"
  std::string architecture;  // "x86_64", "aarch64"
  std::string type_paquet;   // "app"
  std::string agent;         // User-Agent
  std::vector<std::string> entetes;
  std::filesystem::path paquet;  // the installed application
};

// A published version that is an update; how to download and install it is
// the Actualiseur's.
struct MiseAJour {
  std::string version_actuelle;
  std::string version;  // normalised: no leading "v", build metadata kept
  std::optional<DateHeure> date;
  std::optional<std::string> notes;
  std::string plateforme;
  url::Url adresse;
  std::string signature;
  nlohmann::json manifeste;
};

}  // namespace orvane::maj
