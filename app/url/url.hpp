#pragma once
// WHATWG URL Standard: parsing, serialisation, components, setters, origin.
// UTF-8 in, UTF-8 out. Bad input never throws: parse returns std::nullopt.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::url {

class Origin;

class Url {
 public:
  // The basic URL parser with an optional base URL.
  static std::optional<Url> parse(std::string_view input, const Url* base = nullptr);
  // Parses base first; fails when either does not parse.
  static std::optional<Url> parse(std::string_view input, std::string_view base);

  // The serialisation ("href").
  const std::string& href() const;

  std::string_view scheme() const;  // lower-case, without ":"
  std::string protocol() const;     // scheme followed by ":"
  std::string username() const;
  std::string password() const;
  bool has_host() const;         // the host is not null (it may be empty)
  std::string host() const;      // host and ":port" when there is a port
  std::string hostname() const;  // serialised host ("[...]" for IPv6)
  std::string port() const;      // "" when absent
  std::optional<std::uint16_t> port_number() const;
  std::string pathname() const;
  std::string search() const;                // "" or "?" followed by the query
  std::optional<std::string> query() const;  // null query is nullopt
  std::string hash() const;                  // "" or "#" followed by the fragment
  std::optional<std::string> fragment() const;
  bool has_opaque_path() const;

  // The standard's setters: they leave the URL unchanged when the new value
  // cannot be applied.
  void set_pathname(std::string_view value);
  void set_search(std::string_view value);
  void set_hash(std::string_view value);
  void set_protocol(std::string_view value);
  void set_username(std::string_view value);
  void set_password(std::string_view value);
  void set_host(std::string_view value);
  void set_hostname(std::string_view value);
  void set_port(std::string_view value);

  Origin origin() const;

  friend bool operator==(const Url& a, const Url& b);

 private:
  struct Parts;
  static constexpr std::uint32_t npos = UINT32_MAX;
  Url() = default;
  // Serialises a record into href_ and the component offsets.
  explicit Url(const Parts& parts);
  void to_parts(Parts& parts) const;
  std::string_view slice(std::uint32_t begin, std::uint32_t end) const {
    return std::string_view(href_).substr(begin, end - begin);
  }
  std::uint32_t path_end() const;
  bool cannot_have_credentials_or_port() const;

  // The serialisation, and the boundaries of each component inside it.
  std::string href_;
  std::uint32_t scheme_end_ = 0;  // index of ":"
  std::uint32_t username_start_ = 0;
  std::uint32_t username_end_ = 0;
  std::uint32_t password_start_ = 0;
  std::uint32_t password_end_ = 0;
  std::uint32_t host_start_ = 0;
  std::uint32_t host_end_ = 0;
  std::uint32_t pathname_start_ = 0;
  std::uint32_t search_start_ = npos;  // index of "?"
  std::uint32_t hash_start_ = npos;    // index of "#"
  std::optional<std::uint16_t> port_;
  std::uint8_t host_kind_ = 0;
  std::uint8_t scheme_type_ = 0;
  bool opaque_path_ = false;
  friend class Parser;
};

// An origin: a tuple (scheme, host, port) or opaque.
class Origin {
 public:
  static Origin opaque();
  static Origin tuple(std::string scheme, std::string host, std::optional<std::uint16_t> port);

  bool is_opaque() const { return opaque_; }
  const std::string& scheme() const { return scheme_; }
  const std::string& host() const { return host_; }  // serialised host
  std::optional<std::uint16_t> port() const { return port_; }
  // The ASCII serialisation: "null" for an opaque origin.
  std::string serialize() const;

  // Tuple origins compare by value; an opaque origin equals no other origin.
  friend bool operator==(const Origin& a, const Origin& b);

 private:
  bool opaque_ = true;
  std::string scheme_;
  std::string host_;
  std::optional<std::uint16_t> port_;
};

}  // namespace orvane::url
