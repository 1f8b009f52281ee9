#pragma once
// Declarations shared by the units of the URL library; not part of its API.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "url/form.hpp"
#include "url/url.hpp"

namespace orvane::url {

enum class SchemeType : std::uint8_t { other, http, https, ws, wss, ftp, file };

enum class HostKind : std::uint8_t { none, domain, ipv4, ipv6, opaque, empty };

// A URL record while it is being parsed or changed by a setter. The path is
// kept as text: a list path is each segment preceded by "/", so the empty list
// is "" and the list [""] is "/".
struct Url::Parts {
  std::string scheme;
  SchemeType type = SchemeType::other;
  std::string username;
  std::string password;
  HostKind host_kind = HostKind::none;
  std::string host;  // serialised
  std::optional<std::uint16_t> port;
  bool opaque_path = false;
  std::string path;
  bool has_query = false;
  std::string query;
  bool has_fragment = false;
  std::string fragment;

  void clear();
  void set_scheme(std::string_view s);
  bool special() const { return type != SchemeType::other; }
};

namespace detail {

SchemeType scheme_type(std::string_view scheme);
std::optional<std::uint16_t> default_port(SchemeType type);

inline bool is_ascii_alpha(int c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
inline bool is_ascii_digit(int c) {
  return c >= '0' && c <= '9';
}
inline bool is_ascii_hex(int c) {
  return is_ascii_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
inline int hex_value(int c) {
  return is_ascii_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}
inline char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Percent-encoding of one byte or a run of bytes into out.
bool in_encode_set(unsigned char c, EncodeSet set);
void append_encoded(std::string& out, unsigned char c, EncodeSet set);
void append_encoded(std::string& out, std::string_view bytes, EncodeSet set);
void append_percent_decoded(std::string& out, std::string_view input);

// The host parser; out receives the serialised host.
bool parse_host(std::string_view input, bool is_opaque, std::string& out, HostKind& kind);
bool domain_to_ascii(std::string_view domain, bool be_strict, std::string& out);

}  // namespace detail
}  // namespace orvane::url
