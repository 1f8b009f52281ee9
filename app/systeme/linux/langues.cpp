#include "systeme/langues.hpp"

#include <glib.h>

namespace orvane::systeme {

// GLib reads LANGUAGE, LC_ALL, LC_MESSAGES and LANG in that order, the most
// preferred entry first; it recomputes its list whenever they change. The C
// and POSIX locales name no language: the user has expressed no preference.
std::optional<std::string> premiere_langue_preferee() {
  const gchar* const* noms = g_get_language_names();
  if (noms == nullptr || noms[0] == nullptr) return std::nullopt;
  const std::string premiere = noms[0];
  if (premiere == "C" || premiere == "POSIX" || premiere.starts_with("C.")) return std::nullopt;
  return premiere;
}

}  // namespace orvane::systeme
