#pragma once
// Whole-tree operations on a directory that only its owner can change.

#include <filesystem>
#include <system_error>

namespace orvane::systeme {

// Flushes the path to the disk: a file's data, a directory's entries; with
// `tout`, every file and directory below it too (the whole file system it is
// on is flushed). A final link is not followed.
std::error_code synchroniser(const std::filesystem::path& chemin, bool tout);

// Gives the directory and everything below it to root (user and group 0) and
// takes away the group's and others' write permission. Links are not
// followed; below the directory nothing is looked up by path again.
std::error_code donner_a_root(const std::filesystem::path& chemin);

}  // namespace orvane::systeme
