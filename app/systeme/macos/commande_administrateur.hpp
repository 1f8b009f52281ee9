#pragma once
// The command that replaces the application with administrator rights on
// macOS when the user may not write beside it, and its AppleScript wrapping.
// Linux has the root-owned helper instead (maj/installation_racine.hpp).
// Portable text, built everywhere so that its unit test runs on Linux too.

#include <filesystem>
#include <string>
#include <string_view>

namespace orvane::systeme {

// One single-quoted shell word holding the path's bytes: every ' becomes '\''.
std::string mot_shell(const std::filesystem::path& chemin);

// The JavaScript for Automation program that swaps its two arguments with
// renamex_np and prints "swapped" or "failed".
extern const std::string_view script_echange_macos;

// What prints "swapped" or "failed" for the two paths that follow it:
// osascript running the script above.
std::string echangeur_macos();

// Swaps NEW and APP and deletes NEW; if the swap fails, moves APP to BACKUP and
// NEW to APP, putting BACKUP back (and exiting with status 1) when the second
// move fails, then deletes BACKUP. Any other output of the swap exits with 1.
std::string commande_administrateur(std::string_view echangeur, const std::filesystem::path& nouvelle,
                                    const std::filesystem::path& application,
                                    const std::filesystem::path& sauvegarde);

// do shell script "<command>" with administrator privileges; invalid UTF-8 in
// the command becomes U+FFFD, since an AppleScript literal is text.
std::string script_administrateur_macos(std::string_view commande);

}  // namespace orvane::systeme
