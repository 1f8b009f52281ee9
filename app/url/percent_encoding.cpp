// The percent-encode sets, percent-encoding and percent-decoding.

#include <array>

#include "url/detail.hpp"

namespace orvane::url {
namespace {

constexpr std::uint8_t bit(EncodeSet set) {
  // The enumerator's value is the bit position, so it must stay within 0 to 7 to fit the byte.
  return static_cast<std::uint8_t>(1u << static_cast<int>(set));
}

// https://url.spec.whatwg.org/#percent-encoded-bytes
// One bit per set for each byte; the C0 controls and the bytes above 0x7E
// belong to every set.
struct Sets {
  std::array<std::uint8_t, 256> table{};
  constexpr Sets() {
    const auto add = [this](EncodeSet set, std::string_view bytes) {
      for (char c : bytes) table[static_cast<unsigned char>(c)] |= bit(set);
    };
    for (int c = 0; c < 256; ++c) {
      // Setting all eight bits puts these bytes in each set, including the C0 control set, which
      // gets no additions below.
      if (c < 0x20 || c > 0x7E) table[c] = 0xFF;
    }
    // Kept apart from the nested sets: it has the backquote, which the query set lacks, but not
    // "#".
    add(EncodeSet::fragment, " \"<>`");
    constexpr std::string_view query = " \"#<>";
    constexpr std::string_view path = "?^`{}";
    constexpr std::string_view userinfo = "/:;=@[\\]|";
    // "%" first appears here, so the sets before this one leave existing escapes alone: "%20" in a
    // path is not encoded twice.
    constexpr std::string_view component = "$%&+,";
    constexpr std::string_view form = "!'()~";
    // From here the sets nest: path extends query, userinfo extends path, component extends
    // userinfo and form extends component.
    for (EncodeSet s : {EncodeSet::query, EncodeSet::special_query, EncodeSet::path, EncodeSet::userinfo,
                        EncodeSet::component, EncodeSet::form}) {
      add(s, query);
    }
    add(EncodeSet::special_query, "'");
    for (EncodeSet s : {EncodeSet::path, EncodeSet::userinfo, EncodeSet::component, EncodeSet::form}) {
      add(s, path);
    }
    for (EncodeSet s : {EncodeSet::userinfo, EncodeSet::component, EncodeSet::form}) add(s, userinfo);
    for (EncodeSet s : {EncodeSet::component, EncodeSet::form}) add(s, component);
    add(EncodeSet::form, form);
  }
};

constexpr Sets sets;
constexpr char hex_digits[] = "0123456789ABCDEF";

}  // namespace

namespace detail {

bool in_encode_set(unsigned char c, EncodeSet set) {
  return (sets.table[c] & bit(set)) != 0;
}

// https://url.spec.whatwg.org/#percent-encode
void append_encoded(std::string& out, unsigned char c, EncodeSet set) {
  if (!in_encode_set(c, set)) {
    out.push_back(static_cast<char>(c));
  } else if (set == EncodeSet::form && c == ' ') {
    // No ambiguity arises, because a literal "+" belongs to the form set and comes out as "%2B".
    out.push_back('+');
  } else {
    // The high four bits come first: 0xE9 gives 14 and 9, so "%E9".
    const char escape[3] = {'%', hex_digits[c >> 4], hex_digits[c & 0xF]};
    out.append(escape, 3);
  }
}

// https://url.spec.whatwg.org/#string-percent-encode-after-encoding
void append_encoded(std::string& out, std::string_view bytes, EncodeSet set) {
  const std::uint8_t mask = bit(set);
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if ((sets.table[c] & mask) == 0) continue;
    // Unencoded bytes are copied in runs. For "a b" in the path set, "a" is copied at index 1,
    // then "%20" is added, and the final append copies "b".
    out.append(bytes.data() + run, i - run);
    append_encoded(out, c, set);
    run = i + 1;
  }
  out.append(bytes.data() + run, bytes.size() - run);
}

// https://url.spec.whatwg.org/#percent-decode
void append_percent_decoded(std::string& out, std::string_view input) {
  for (std::size_t i = 0; i < input.size(); ++i) {
    const char c = input[i];
    // A "%" without two hex digits after it is kept as it is, so "%4" stays "%4" while "%41" gives
    // 4 * 16 + 1 = 65, "A".
    if (c == '%' && i + 2 < input.size() && is_ascii_hex(input[i + 1]) && is_ascii_hex(input[i + 2])) {
      out.push_back(static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
}

}  // namespace detail

std::string percent_encode(std::string_view input, EncodeSet set) {
  std::string out;
  out.reserve(input.size());
  detail::append_encoded(out, input, set);
  return out;
}

std::string percent_decode(std::string_view input) {
  std::string out;
  // Enough for the whole result, since decoding never makes the text longer.
  out.reserve(input.size());
  detail::append_percent_decoded(out, input);
  return out;
}

}  // namespace orvane::url
