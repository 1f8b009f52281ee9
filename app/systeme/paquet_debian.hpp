#pragma once

#include <filesystem>
#include <string_view>

namespace orvane::systeme {

// Whether the system's package database (dpkg's, under `base`) lists
// `fichier`, an absolute path, among the files of the installed Debian
// package `paquet`. False when there is no such database or package.
bool fichier_du_paquet_debian(const std::filesystem::path& fichier, std::string_view paquet,
                              const std::filesystem::path& base = "/var/lib/dpkg");

}  // namespace orvane::systeme
