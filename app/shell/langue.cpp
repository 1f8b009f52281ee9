#include "shell/langue.hpp"

#include "commun/utf8.hpp"
#include "systeme/langues.hpp"

namespace orvane {

bool langue_francaise(std::optional<std::string_view> premiere_langue) {
  if (!premiere_langue || premiere_langue->empty() || !utf8_valide(*premiere_langue)) return true;
  if (premiere_langue->size() < 2) return false;
  // Only ASCII letters lower-case to "f" or "r", so lower-casing the first two
  // bytes decides as lower-casing the whole tag would.
  const auto minuscule = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return minuscule((*premiere_langue)[0]) == 'f' && minuscule((*premiere_langue)[1]) == 'r';
}

bool interface_francaise() {
  const std::optional<std::string> langue = systeme::premiere_langue_preferee();
  return langue_francaise(langue ? std::optional<std::string_view>(*langue) : std::nullopt);
}

std::string_view t(std::string_view francais, std::string_view anglais) {
  return interface_francaise() ? francais : anglais;
}

std::vector<std::string> langues_orthographe(bool francais) {
  if (francais) return {"fr_FR", "en_US"};
  return {"en_US", "fr_FR"};
}

}  // namespace orvane
