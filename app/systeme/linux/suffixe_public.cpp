#include "systeme/suffixe_public.hpp"

#include <libpsl.h>

#include <string>

namespace orvane::systeme {

namespace {

// The newer of the list built into libpsl and the system's copy (Debian's
// publicsuffix package, updated with the distribution), read once. libpsl5
// carries its own list, so a machine without the package still answers.
const psl_ctx_t* liste() {
  static const psl_ctx_t* const contexte = []() -> const psl_ctx_t* {
    if (const psl_ctx_t* dernier = psl_latest(nullptr)) return dernier;
    return psl_builtin();
  }();
  return contexte;
}

}  // namespace

bool suffixe_public(std::string_view domaine) {
  const psl_ctx_t* contexte = liste();
  if (contexte == nullptr || domaine.empty()) return false;
  const std::string texte(domaine);
  if (texte.find('\0') != std::string::npos) return false;
  // No implicit "*" rule: an unknown top-level name is nobody's suffix.
  return psl_is_public_suffix2(contexte, texte.c_str(), PSL_TYPE_ICANN | PSL_TYPE_NO_STAR_RULE) != 0;
}

}  // namespace orvane::systeme
