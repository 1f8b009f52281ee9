#pragma once
// ICU's IDNA functions, from whichever ICU the system has (systeme/icu.hpp
// says why it is found at run time).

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
