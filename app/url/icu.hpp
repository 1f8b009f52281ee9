#pragma once
// ICU's IDNA functions, found at run time in whichever ICU the system has.
// ICU's library and symbol names carry its major version (libicuuc.so.72,
// uidna_openUTS46_72), which changes between releases of a distribution; the
// web engine already loads the system's own copy, so the program looks for
// that one rather than linking one version by name or carrying a second copy.

#include <unicode/uidna.h>

namespace orvane::url::detail {

struct IcuIdna {
  decltype(&uidna_openUTS46) open_uts46;
  decltype(&uidna_close) close;
  decltype(&uidna_nameToASCII_UTF8) name_to_ascii_utf8;
};

// The functions of the ICU found on the first call, or nullptr when the system
// has none (every non-ASCII domain then fails, as an invalid one does).
const IcuIdna* icu_idna();

}  // namespace orvane::url::detail
