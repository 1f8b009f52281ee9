#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace orvane::systeme {

// A user and group to run a program as.
struct Identite {
  std::uint32_t uid = 0;
  std::uint32_t gid = 0;
};

// Who runs what root must run without privileges: nobody, else the user pkexec
// acted for (PKEXEC_UID). nullopt when neither is known.
std::optional<Identite> identite_sans_privileges();

// Runs `programme` with `arguments` and waits for it, without a shell: an
// empty environment, standard input from /dev/null, standard error discarded,
// "/" as working directory, and as `identite` when given (needs root). At most
// `taille_max` bytes of its standard output land in `sortie`. `code` is its
// exit status. Errors: it could not start, it wrote more than `taille_max`
// (file_too_large) or it was still running after `delai` (timed_out); in both
// last cases it is killed with its process group.
std::error_code executer_borne(const std::filesystem::path& programme, const std::vector<std::string>& arguments,
                               const std::optional<Identite>& identite, std::chrono::milliseconds delai,
                               std::size_t taille_max, std::string& sortie, int& code);

}  // namespace orvane::systeme
