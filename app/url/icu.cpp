/*
 * Looks up three IDNA functions by name at run time and hands them out as one typed table, built
 * on the first icu_idna() call and kept from then on, even when the lookup failed.
 */
#include "url/icu.hpp"

#include <optional>

#include "systeme/icu.hpp"

namespace orvane::url::detail {
namespace {

std::optional<IcuIdna> load() {
  static constexpr const char* names[] = {"uidna_openUTS46", "uidna_close", "uidna_nameToASCII_UTF8"};
  auto functions = systeme::fonctions_icu(names, U_ICU_VERSION_MAJOR_NUM);
  if (!functions) return std::nullopt;
  // The indexes follow the order of names, so the two must change together.
  return IcuIdna{
      .open_uts46 = reinterpret_cast<decltype(&uidna_openUTS46)>((*functions)[0]),
      .close = reinterpret_cast<decltype(&uidna_close)>((*functions)[1]),
      .name_to_ascii_utf8 = reinterpret_cast<decltype(&uidna_nameToASCII_UTF8)>((*functions)[2]),
  };
}

}  // namespace

const IcuIdna* icu_idna() {
  static const std::optional<IcuIdna> idna = load();
  return idna ? &*idna : nullptr;
}

}  // namespace orvane::url::detail
