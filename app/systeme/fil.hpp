#pragma once

#include <cstddef>
#include <functional>

namespace orvane::systeme {

// Runs `travail` on a new thread whose stack holds `taille` bytes and waits
// for its end; false, without running it, when no such thread can be made.
bool executer_sur_pile(std::size_t taille, const std::function<void()>& travail);

}  // namespace orvane::systeme
