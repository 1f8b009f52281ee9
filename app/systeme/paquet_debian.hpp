#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace orvane::systeme {

// Whether the system's package database (dpkg's, under `base`) lists
// `fichier`, an absolute path, among the files of the installed Debian
// package `paquet`. False when there is no such database or package.
bool fichier_du_paquet_debian(const std::filesystem::path& fichier, std::string_view paquet,
                              const std::filesystem::path& base = "/var/lib/dpkg");

// Whether another process holds the lock on `verrou` that dpkg and apt take
// (an fcntl write lock on the whole file): that process's id, -1 when it
// cannot be told, nullopt when the lock is free or the file missing.
std::optional<int> verrou_tenu(const std::filesystem::path& verrou);

}  // namespace orvane::systeme
