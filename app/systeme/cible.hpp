#pragma once

#include <string_view>

namespace orvane::systeme {

// The operating system and processor the program was built for, named as
// update manifests name them ("linux" or "darwin"; "x86_64" or "aarch64").
struct Cible {
  std::string_view systeme;
  std::string_view architecture;
};

Cible cible();

}  // namespace orvane::systeme
