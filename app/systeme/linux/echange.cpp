/*
 * Swaps two paths with renameat2; under RENAME_EXCHANGE a missing path makes the call fail instead
 * of being created.
 */
#include "systeme/echange.hpp"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

namespace orvane::systeme {

std::error_code echanger(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) {
    return {errno, std::system_category()};
  }
  return {};
}

}  // namespace orvane::systeme
