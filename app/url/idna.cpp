// Domain to ASCII: UTS #46 through ICU, then the forbidden domain code points.

#include <memory>

#include "url/detail.hpp"
#include "url/icu.hpp"

namespace orvane::url {
namespace {

// https://url.spec.whatwg.org/#forbidden-domain-code-point
// The forbidden host code points, the C0 controls, "%" and DEL.
bool is_forbidden_domain_byte(unsigned char c) {
  static constexpr std::string_view forbidden("#/:<>?@[\\]^|%", 13);
  return c <= 0x20 || c == 0x7F || forbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

struct IdnaCloser {
  void operator()(UIDNA* idna) const { detail::icu_idna()->close(idna); }
};
using Idna = std::unique_ptr<UIDNA, IdnaCloser>;

// CheckHyphens=false, CheckBidi=true, CheckJoiners=true, nontransitional,
// UseSTD3ASCIIRules and VerifyDnsLength both following be_strict.
Idna open_uts46(bool be_strict) {
  std::uint32_t options = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                          UIDNA_NONTRANSITIONAL_TO_UNICODE;
  if (be_strict) options |= UIDNA_USE_STD3_RULES;
  const detail::IcuIdna* icu = detail::icu_idna();
  if (icu == nullptr) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  Idna idna(icu->open_uts46(options, &status));
  if (U_FAILURE(status)) idna.reset();
  return idna;
}

// ICU always checks hyphens and reports DNS lengths; these are the errors
// that the options above leave out.
std::uint32_t ignored_errors(bool be_strict) {
  std::uint32_t ignored = UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
  if (!be_strict) {
    ignored |= UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;
  }
  return ignored;
}

bool uts46_to_ascii(std::string_view domain, bool be_strict, std::string& out) {
  // The objects are immutable after opening and safe to share between threads.
  static const Idna lenient = open_uts46(false);
  static const Idna strict = open_uts46(true);
  const UIDNA* idna = (be_strict ? strict : lenient).get();
  if (idna == nullptr || domain.size() > INT32_MAX / 4) return false;

  out.resize(domain.size() * 4 + 64);
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const std::int32_t length = detail::icu_idna()->name_to_ascii_utf8(
        idna, domain.data(), static_cast<std::int32_t>(domain.size()), out.data(),
        static_cast<std::int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<std::size_t>(length));
      continue;
    }
    if (U_FAILURE(status) || (info.errors & ~ignored_errors(be_strict)) != 0) return false;
    out.resize(static_cast<std::size_t>(length));
    return true;
  }
  return false;
}

}  // namespace

namespace detail {

// https://url.spec.whatwg.org/#concept-domain-to-ascii
bool domain_to_ascii(std::string_view domain, bool be_strict, std::string& out) {
  bool ascii = true;
  for (char c : domain) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii && !be_strict) {
    // For ASCII input the mapping is lower-casing, and labels that already
    // look encoded are taken as they are.
    out.resize(domain.size());
    for (std::size_t i = 0; i < domain.size(); ++i) out[i] = ascii_lower(domain[i]);
  } else if (!uts46_to_ascii(domain, be_strict, out)) {
    return false;
  }
  if (!be_strict) {
    if (out.empty()) return false;
    for (char c : out) {
      if (is_forbidden_domain_byte(static_cast<unsigned char>(c))) return false;
    }
  }
  return true;
}

}  // namespace detail

std::optional<std::string> domain_to_ascii(std::string_view domain, bool be_strict) {
  std::string out;
  if (!detail::domain_to_ascii(domain, be_strict, out)) return std::nullopt;
  return out;
}

}  // namespace orvane::url
