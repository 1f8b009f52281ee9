// The host parser: domains, IPv4 addresses (with their number forms), IPv6
// addresses and opaque hosts, and their serialisations.

#include <array>

#include "commun/utf8.hpp"
#include "url/detail.hpp"

namespace orvane::url::detail {
namespace {

// https://url.spec.whatwg.org/#forbidden-host-code-point
bool is_forbidden_host_byte(unsigned char c) {
  // The explicit length is needed because the list begins with a NUL, which would end a plain C
  // string at once.
  static constexpr std::string_view forbidden("\0\t\n\r #/:<>?@[\\]^|", 17);
  return forbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

// --- IPv6 ---

using Ipv6 = std::array<std::uint16_t, 8>;

// https://url.spec.whatwg.org/#concept-ipv6-parser
bool parse_ipv6(std::string_view in, Ipv6& address) {
  address.fill(0);
  const std::size_t n = in.size();
  // Past the end this gives -1, which matches no character test, so looking ahead needs no
  // separate bounds check.
  const auto at = [&](std::size_t i) -> int { return i < n ? static_cast<unsigned char>(in[i]) : -1; };
  int piece = 0;
  int compress = -1;
  std::size_t p = 0;
  if (at(p) == ':') {
    if (at(p + 1) != ':') return false;
    p += 2;
    // The "::" counts as one zero piece here, and compress is the index of the piece that follows
    // it.
    compress = ++piece;
  }
  while (at(p) != -1) {
    if (piece == 8) return false;
    if (at(p) == ':') {
      if (compress != -1) return false;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    // At most four digits are taken; a fifth is neither "." nor ":" and fails below.
    while (length < 4 && is_ascii_hex(at(p))) {
      value = value * 16 + static_cast<unsigned>(hex_value(at(p)));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      // An IPv4 address in the last two pieces.
      if (length == 0) return false;
      // The digits just read as hexadecimal are really the first decimal number, so they are read
      // again.
      p -= length;
      // The IPv4 part fills two pieces, so at most six may come before it.
      if (piece > 6) return false;
      int numbers_seen = 0;
      while (at(p) != -1) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return false;
          }
        }
        if (!is_ascii_digit(at(p))) return false;
        while (is_ascii_digit(at(p))) {
          const int number = at(p) - '0';
          // -1 means no digit yet, which tells a lone "0" from a leading zero: "0" passes and "01"
          // fails.
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return false;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return false;
          ++p;
        }
        // Two numbers share a piece: 192 then 168 gives 192 * 0x100 + 168, or 0xC0A8. The index
        // therefore moves on only after the second and fourth numbers.
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return false;
      break;
    }
    if (at(p) == ':') {
      ++p;
      if (at(p) == -1) return false;
    } else if (at(p) != -1) {
      return false;
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress != -1) {
    // The pieces read after "::" move to the end, last one first, and zeros take their place. For
    // "1::2", compress is 2 and piece is 3, so a single swap of address[7] and address[2] leaves
    // 1, six zeros and 2.
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return false;
  }
  return true;
}

// https://url.spec.whatwg.org/#concept-ipv6-serializer
void serialize_ipv6(const Ipv6& address, std::string& out) {
  // The first longest run of two or more zero pieces is compressed.
  int compress = -1, best = 1;
  for (int i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && address[j] == 0) ++j;
    // The strict comparison keeps the earlier of two equal runs, and best starting at 1 rules out
    // a lone zero.
    if (j - i > best) {
      best = j - i;
      compress = i;
    }
    i = j;
  }
  static constexpr char hex[] = "0123456789abcdef";
  out.push_back('[');
  for (int i = 0; i < 8; ++i) {
    if (i == compress) {
      // The piece before the run has already written one colon, so one more completes the "::";
      // only a run at the start needs both. 1:0:0:0:0:0:0:2 becomes [1::2].
      out.append(i == 0 ? "::" : ":");
      // The loop's own increment skips the last piece of the run.
      i += best - 1;
      continue;
    }
    const unsigned v = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned d = (v >> shift) & 0xF;
      // Leading zeros are dropped, but the last digit is always written, so a zero piece still
      // prints "0".
      if (d != 0 || started || shift == 0) {
        out.push_back(hex[d]);
        started = true;
      }
    }
    if (i != 7) out.push_back(':');
  }
  out.push_back(']');
}

// --- IPv4 ---

// Values above this are all equally too large; capping keeps the sums exact.
constexpr std::uint64_t number_cap = std::uint64_t{1} << 40;

// https://url.spec.whatwg.org/#ipv4-number-parser
bool parse_ipv4_number(std::string_view in, std::uint64_t& value) {
  if (in.empty()) return false;
  int radix = 10;
  // The prefix may stand alone: "0x" leaves no digits and gives 0. A single "0" is too short for
  // either prefix and stays decimal.
  if (in.size() >= 2 && in[0] == '0' && (in[1] == 'x' || in[1] == 'X')) {
    radix = 16;
    in.remove_prefix(2);
  } else if (in.size() >= 2 && in[0] == '0') {
    radix = 8;
    in.remove_prefix(1);
  }
  value = 0;
  for (char c : in) {
    int d;
    if (radix == 16 && is_ascii_hex(c)) {
      d = hex_value(c);
    } else if (is_ascii_digit(c) && c - '0' < radix) {
      d = c - '0';
    } else {
      return false;
    }
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
    // Capping at each digit means the next multiplication by at most 16 cannot overflow, and 2^40
    // is still above the largest limit parse_ipv4 accepts.
    if (value > number_cap) value = number_cap;
  }
  return true;
}

// https://url.spec.whatwg.org/#ends-in-a-number-checker
bool ends_in_a_number(std::string_view domain) {
  if (!domain.empty() && domain.back() == '.') {
    domain.remove_suffix(1);
    if (domain.empty()) return false;
  }
  const std::size_t dot = domain.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
  if (last.empty()) return false;
  bool digits = true;
  for (char c : last) digits = digits && is_ascii_digit(c);
  // Digits alone are enough, even when they are no valid number: "09" is not octal, yet it counts
  // here, so parse_host then refuses the host instead of taking it as a domain.
  if (digits) return true;
  std::uint64_t ignored;
  return parse_ipv4_number(last, ignored);
}

// https://url.spec.whatwg.org/#concept-ipv4-parser
bool parse_ipv4(std::string_view in, std::uint32_t& address) {
  std::array<std::uint64_t, 4> numbers{};
  if (!in.empty() && in.back() == '.') in.remove_suffix(1);
  std::size_t count = 0;
  while (true) {
    const std::size_t dot = in.find('.');
    // Tested before the store, since a fifth number would land outside the array.
    if (count == 4) return false;
    if (!parse_ipv4_number(in.substr(0, dot), numbers[count])) return false;
    ++count;
    if (dot == std::string_view::npos) break;
    in.remove_prefix(dot + 1);
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return false;
  }
  // The last number fills all the bytes the others leave. With two numbers the limit is 2^24, so
  // 127.1 is 127 shifted by 24 bits plus 1, or 127.0.0.1.
  if (numbers[count - 1] >= (std::uint64_t{1} << (8 * (5 - count)))) return false;
  std::uint64_t value = numbers[count - 1];
  for (std::size_t i = 0; i + 1 < count; ++i) value += numbers[i] << (8 * (3 - i));
  address = static_cast<std::uint32_t>(value);
  return true;
}

// https://url.spec.whatwg.org/#concept-ipv4-serializer
void serialize_ipv4(std::uint32_t address, std::string& out) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.append(std::to_string((address >> shift) & 0xFF));
    if (shift != 0) out.push_back('.');
  }
}

// https://url.spec.whatwg.org/#concept-opaque-host-parser
bool parse_opaque_host(std::string_view in, std::string& out, HostKind& kind) {
  for (char c : in) {
    if (is_forbidden_host_byte(static_cast<unsigned char>(c))) return false;
  }
  out.clear();
  append_encoded(out, in, EncodeSet::c0_control);
  // An empty opaque host is a success with its own kind, not a failure.
  kind = out.empty() ? HostKind::empty : HostKind::opaque;
  return true;
}

}  // namespace

// https://url.spec.whatwg.org/#concept-host-parser
bool parse_host(std::string_view input, bool is_opaque, std::string& out, HostKind& kind) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return false;
    Ipv6 address;
    if (!parse_ipv6(input.substr(1, input.size() - 2), address)) return false;
    out.clear();
    serialize_ipv6(address, out);
    kind = HostKind::ipv6;
    return true;
  }
  if (is_opaque) return parse_opaque_host(input, out, kind);

  // out stays as it was when the host does not parse: a setter keeps the old host.
  thread_local std::string ascii;
  bool ok;
  if (input.find('%') == std::string_view::npos) {
    ok = domain_to_ascii(input, false, ascii);
  } else {
    std::string decoded;
    append_percent_decoded(decoded, input);
    if (!utf8_valide(decoded)) decoded = utf8_repare(decoded);
    ok = domain_to_ascii(decoded, false, ascii);
  }
  if (!ok) return false;
  // The test runs on the decoded and mapped name, so "%31.1" is seen as 1.1 and becomes 1.0.0.1.
  if (ends_in_a_number(ascii)) {
    std::uint32_t address;
    if (!parse_ipv4(ascii, address)) return false;
    out.clear();
    serialize_ipv4(address, out);
    kind = HostKind::ipv4;
    return true;
  }
  out.assign(ascii);
  kind = HostKind::domain;
  return true;
}

}  // namespace orvane::url::detail
