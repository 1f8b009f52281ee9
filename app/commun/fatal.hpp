#pragma once

#include <string_view>

namespace orvane {

// Writes the message and a line feed to standard error, then aborts: no
// clean-up runs and the process ends as an abnormal termination.
[[noreturn]] void fatal(std::string_view message);

}  // namespace orvane
