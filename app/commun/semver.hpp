#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// A Semantic Versioning 2.0.0 version.
struct Version {
  std::uint64_t majeur = 0;
  std::uint64_t mineur = 0;
  std::uint64_t correctif = 0;
  std::vector<std::string> pre_version;  // identifiers after "-"
  std::vector<std::string> metadonnees;  // identifiers after "+"

  // Strict parse: three numbers without leading zeros, optional pre-release
  // and build metadata. No leading "v", no surrounding space.
  static std::optional<Version> analyser(std::string_view texte);
  // The same after removing every leading "v" (as manifests may write them).
  static std::optional<Version> analyser_sans_v(std::string_view texte);

  // Normalised text: build metadata kept.
  std::string texte() const;

  friend bool operator==(const Version&, const Version&) = default;
};

// Semantic Versioning precedence (build metadata ignored).
std::strong_ordering comparer_precedence(const Version& a, const Version& b);

// Precedence, then build metadata as a final tie-break: digit-only identifiers
// by value (the longer text greater at equal value) and below the others, the
// others in byte order, a longer list greater, no metadata lowest.
std::strong_ordering comparer_pour_mise_a_jour(const Version& a, const Version& b);

}  // namespace orvane
