#pragma once
// Starting other programs: every child process of Orvane starts here.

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
// acted for (PKEXEC_UID, so this is read before the environment is cleared).
// Never root: nullopt when neither is known.
std::optional<Identite> identite_sans_privileges();
// The same with the account and the PKEXEC_UID value given.
std::optional<Identite> identite_sans_privileges(const std::string& compte, const char* pkexec_uid);

// Where a standard stream of the child goes: a descriptor of this process, or
// one of these two.
inline constexpr int flux_herite = -1;  // the same as this process's
inline constexpr int flux_nul = -2;     // /dev/null

// A program to start, without a shell: its arguments reach it as they are.
struct Lancement {
  // A name without "/" is looked for in the search path.
  std::filesystem::path programme;
  std::vector<std::string> arguments;  // after the program's own name
  int entree = flux_herite;
  int sortie = flux_herite;
  int erreurs = flux_herite;
  // An empty environment instead of this process's.
  bool environnement_vide = false;
  // A process group of its own (so that it can be killed with its children)
  // and "/" as working directory.
  bool a_part = false;
  // Runs as this user and group, with no supplementary groups (needs root).
  std::optional<Identite> identite;
};

// Starts the program; `pid` is its process id. Errors: it could not be found
// or the process could not be created. A program that cannot be executed once
// found ends with status 127.
std::error_code lancer(const Lancement& lancement, int& pid);

// Waits for the end of a started program: its exit status, or 128 plus the
// signal that ended it; -1 when it cannot be waited for.
int attendre(int pid);

// Starts and waits: the exit status, or -1 when it could not start.
int executer(const Lancement& lancement);

// Runs `programme` with `arguments` and waits for it: an empty environment,
// standard input from /dev/null, standard error discarded, "/" as working
// directory, and as `identite` when given (needs root). At most `taille_max`
// bytes of its standard output land in `sortie`. `code` is its exit status.
// Errors: it could not start, it wrote more than `taille_max`
// (file_too_large) or it was still running after `delai` (timed_out); in both
// last cases it is killed with its process group.
std::error_code executer_borne(const std::filesystem::path& programme,
                               const std::vector<std::string>& arguments,
                               const std::optional<Identite>& identite, std::chrono::milliseconds delai,
                               std::size_t taille_max, std::string& sortie, int& code);

// Runs `programme` with `arguments` and waits for it however long it takes:
// an empty environment, standard input and output on /dev/null, "/" as
// working directory. Its standard error is read as it comes and only the last
// `taille_fin` bytes are kept, in `fin`. `code` is its exit status. Errors:
// it could not start or cannot be waited for.
std::error_code executer_jusqu_au_bout(const std::filesystem::path& programme,
                                       const std::vector<std::string>& arguments, std::size_t taille_fin,
                                       std::string& fin, int& code);

}  // namespace orvane::systeme
