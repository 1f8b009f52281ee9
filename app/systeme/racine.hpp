#pragma once
// What a program that root runs for a user needs of the system.

#include <cstdint>
#include <optional>
#include <vector>

namespace orvane::systeme {

// False unless the process runs as root. Otherwise nothing of the caller's
// environment is kept (the search path becomes the system's directories) and
// files created from now on are writable by their owner only.
bool preparer_pour_root();

// The whole standard input, or nullopt past `maximum` bytes or on an error.
std::optional<std::vector<unsigned char>> lire_entree_standard(std::uint64_t maximum);

}  // namespace orvane::systeme
