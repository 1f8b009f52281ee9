#pragma once
// The system's ICU, found at run time. ICU's library and symbol names carry
// its major version (libicuuc.so.72, uidna_openUTS46_72), which changes
// between releases of a distribution; the web engine already loads the
// system's own copy, so the program looks for that one rather than linking
// one version by name or carrying a second copy.

#include <optional>
#include <span>
#include <vector>

namespace orvane::systeme {

// The functions of ICU's common library named in `noms` (plain names, as in
// ICU's headers), all taken from one library: the one already loaded in the
// process, else the one of version `version_compilee`, else any other from
// the newest down. Nullopt when no ICU on the system has them all. The
// library stays loaded for the life of the process.
std::optional<std::vector<void*>> fonctions_icu(std::span<const char* const> noms, int version_compilee);

}  // namespace orvane::systeme
