/*
 * Copies JSON text in one pass, tracking whether it is inside a string, and swaps unpaired
 * surrogate escapes for the replacement character. Escapes are decoded only to classify them; the
 * output keeps their original spelling.
 */
#include "usv_json.hpp"

#include <optional>

namespace {

// The code unit of a "\uXXXX" escape starting at `at`, if there is one.
std::optional<unsigned> unicode_escape(std::string_view s, std::size_t at) {
  if (at + 6 > s.size() || s[at] != '\\' || s[at + 1] != 'u') return std::nullopt;
  unsigned unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const char c = s[i];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    unit = unit * 16 + digit;
  }
  return unit;
}

bool high_surrogate(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
bool low_surrogate(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::string lone_surrogates_replaced(std::string_view s) {
  std::string out;
  // Enough for the whole result, since a replacement is six characters like the escape it
  // replaces.
  out.reserve(s.size());
  bool in_string = false;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (!in_string || c != '\\') {
      if (c == '"') in_string = !in_string;
      out += c;
      ++i;
      continue;
    }
    const std::optional<unsigned> unit = unicode_escape(s, i);
    if (!unit) {  // another escape, or a malformed one the JSON parser reports
      out.append(s.substr(i, 2));
      i += 2;
      continue;
    }
    if (high_surrogate(*unit)) {
      if (auto next = unicode_escape(s, i + 6); next && low_surrogate(*next)) {
        out.append(s.substr(i, 12));
        i += 12;
        continue;
      }
    }
    if (high_surrogate(*unit) || low_surrogate(*unit)) {
      out += "\\ufffd";
    } else {
      out.append(s.substr(i, 6));
    }
    i += 6;
  }
  return out;
}
