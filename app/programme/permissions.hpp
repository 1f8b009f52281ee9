#pragma once
// The member's answers to the notification question, by origin, kept across
// launches in a small file of the program's data folder.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace orvane::programme {

enum class Decision { autorisee, refusee };

// By serialised origin ("https://host:port").
using Decisions = std::map<std::string, Decision>;

inline constexpr std::string_view nom_fichier_permissions = "permissions.json";

// The file's text, {"notifications": {"https://host": "granted" or "denied"}};
// nullopt for anything else, one bad entry included.
std::optional<Decisions> analyser_decisions(std::string_view texte);
std::string serialiser_decisions(const Decisions& decisions);

// A missing, unreadable or corrupt file holds no decision: nothing was asked.
Decisions lire_decisions(const std::filesystem::path& fichier);
// Rewrites the file whole and at once, readable by its owner only.
std::error_code enregistrer_decisions(const std::filesystem::path& fichier, const Decisions& decisions);

}  // namespace orvane::programme
