// Component getters and the pathname, search and hash setters.

#include "commun/utf8.hpp"
#include "url/parser.hpp"

namespace orvane::url {

namespace detail {

// https://url.spec.whatwg.org/#special-scheme
SchemeType scheme_type(std::string_view scheme) {
  // Only names of the same length are compared. The match is case-sensitive, so callers pass the
  // scheme in lower case.
  switch (scheme.size()) {
    case 2:
      if (scheme == "ws") return SchemeType::ws;
      break;
    case 3:
      if (scheme == "wss") return SchemeType::wss;
      if (scheme == "ftp") return SchemeType::ftp;
      break;
    case 4:
      if (scheme == "http") return SchemeType::http;
      if (scheme == "file") return SchemeType::file;
      break;
    case 5:
      if (scheme == "https") return SchemeType::https;
      break;
    default:
      break;
  }
  return SchemeType::other;
}

// https://url.spec.whatwg.org/#default-port
std::optional<std::uint16_t> default_port(SchemeType type) {
  switch (type) {
    case SchemeType::http:
    case SchemeType::ws:
      return 80;
    case SchemeType::https:
    case SchemeType::wss:
      return 443;
    case SchemeType::ftp:
      return 21;
    // SchemeType::file and SchemeType::other both end here, without a default port.
    default:
      return std::nullopt;
  }
}

}  // namespace detail

// https://url.spec.whatwg.org/#dom-url-href
const std::string& Url::href() const {
  return href_;
}
// A view into href_, not a copy like the string getters: it must not outlive this Url or be kept
// across a setter, which replaces href_.
std::string_view Url::scheme() const {
  return slice(0, scheme_end_);
}
// https://url.spec.whatwg.org/#dom-url-protocol
std::string Url::protocol() const {
  // scheme_end_ is the index of ":", so one more takes the colon in: 5 becomes 6 for "https:".
  return std::string(slice(0, scheme_end_ + 1));
}
// https://url.spec.whatwg.org/#dom-url-username
std::string Url::username() const {
  return std::string(slice(username_start_, username_end_));
}
// https://url.spec.whatwg.org/#dom-url-password
std::string Url::password() const {
  return std::string(slice(password_start_, password_end_));
}
bool Url::has_host() const {
  return static_cast<HostKind>(host_kind_) != HostKind::none;
}
// https://url.spec.whatwg.org/#dom-url-hostname
std::string Url::hostname() const {
  return std::string(slice(host_start_, host_end_));
}
std::optional<std::uint16_t> Url::port_number() const {
  return port_;
}
// https://url.spec.whatwg.org/#dom-url-port
std::string Url::port() const {
  return port_ ? std::to_string(*port_) : std::string();
}
// https://url.spec.whatwg.org/#dom-url-pathname
std::string Url::pathname() const {
  return std::string(slice(pathname_start_, path_end()));
}
// https://url.spec.whatwg.org/#url-opaque-path
bool Url::has_opaque_path() const {
  return opaque_path_;
}

// https://url.spec.whatwg.org/#dom-url-host
std::string Url::host() const {
  std::string out = hostname();
  // Only a stored port is added, so a URL without one gives the bare hostname.
  if (port_) out.append(":").append(std::to_string(*port_));
  return out;
}

std::optional<std::string> Url::query() const {
  // A null query and an empty one stay distinct here: no "?" gives nullopt, while a lone "?" gives
  // an empty string.
  if (search_start_ == npos) return std::nullopt;
  const std::uint32_t end = hash_start_ != npos ? hash_start_ : static_cast<std::uint32_t>(href_.size());
  return std::string(slice(search_start_ + 1, end));
}

// https://url.spec.whatwg.org/#dom-url-search
std::string Url::search() const {
  const std::optional<std::string> q = query();
  return q && !q->empty() ? "?" + *q : std::string();
}

std::optional<std::string> Url::fragment() const {
  if (hash_start_ == npos) return std::nullopt;
  return std::string(slice(hash_start_ + 1, static_cast<std::uint32_t>(href_.size())));
}

// https://url.spec.whatwg.org/#dom-url-hash
std::string Url::hash() const {
  const std::optional<std::string> f = fragment();
  return f && !f->empty() ? "#" + *f : std::string();
}

// Each setter works on a copy of the record and keeps what the parser did
// to it, as the standard's setters change the URL in place.

// https://url.spec.whatwg.org/#dom-url-pathname
void Url::set_pathname(std::string_view value) {
  // An opaque path is not replaced; the call leaves the URL as it was.
  if (opaque_path_) return;
  Parts parts;
  to_parts(parts);
  // The other components stay in the record while the new path is parsed into it, and the
  // constructor then recomputes the offsets that follow.
  parts.path.clear();
  Parser::parse(value, nullptr, parts, Parser::State::path_start);
  *this = Url(parts);
}

// https://url.spec.whatwg.org/#dom-url-search
void Url::set_search(std::string_view value) {
  Parts parts;
  to_parts(parts);
  parts.query.clear();
  // An empty value removes the query along with its "?", since the constructor writes "?" only
  // when has_query is set.
  parts.has_query = !value.empty();
  if (!value.empty()) {
    if (value.front() == '?') value.remove_prefix(1);
    Parser::parse(value, nullptr, parts, Parser::State::query);
  }
  *this = Url(parts);
}

// https://url.spec.whatwg.org/#dom-url-hash
void Url::set_hash(std::string_view value) {
  Parts parts;
  to_parts(parts);
  parts.fragment.clear();
  // Same scheme as set_search: an empty value removes the fragment and its "#", and one leading
  // "#" in the value is optional.
  parts.has_fragment = !value.empty();
  if (!value.empty()) {
    if (value.front() == '#') value.remove_prefix(1);
    Parser::parse(value, nullptr, parts, Parser::State::fragment);
  }
  *this = Url(parts);
}

// https://url.spec.whatwg.org/#dom-url-protocol
void Url::set_protocol(std::string_view value) {
  Parts parts;
  to_parts(parts);
  // The added ":" ends the scheme for the parser, so "http" works without its colon. The joined
  // string is a temporary that lives only until this call returns.
  Parser::parse(std::string(value) + ":", nullptr, parts, Parser::State::scheme_start);
  *this = Url(parts);
}

// https://url.spec.whatwg.org/#cannot-have-a-username-password-port
bool Url::cannot_have_credentials_or_port() const {
  // Guards the username, password and port setters. A missing host, an empty host or a file URL
  // makes each of them return without a change.
  const auto kind = static_cast<HostKind>(host_kind_);
  return kind == HostKind::none || kind == HostKind::empty ||
         static_cast<SchemeType>(scheme_type_) == SchemeType::file;
}

// https://url.spec.whatwg.org/#dom-url-username
void Url::set_username(std::string_view value) {
  if (cannot_have_credentials_or_port()) return;
  Parts parts;
  to_parts(parts);
  parts.username.clear();
  // Ill-formed UTF-8 is repaired before encoding. The encoder appends to its target, hence the
  // clear above. An empty value leaves the username empty, and the constructor then omits "@"
  // unless a password remains.
  detail::append_encoded(parts.username, utf8_valide(value) ? std::string(value) : utf8_repare(value),
                         EncodeSet::userinfo);
  *this = Url(parts);
}

// https://url.spec.whatwg.org/#dom-url-password
void Url::set_password(std::string_view value) {
  if (cannot_have_credentials_or_port()) return;
  Parts parts;
  to_parts(parts);
  parts.password.clear();
  detail::append_encoded(parts.password, utf8_valide(value) ? std::string(value) : utf8_repare(value),
                         EncodeSet::userinfo);
  *this = Url(parts);
}

// https://url.spec.whatwg.org/#dom-url-host
void Url::set_host(std::string_view value) {
  if (opaque_path_) return;
  Parts parts;
  to_parts(parts);
  // Unlike the path, the old host is not cleared first: it stays in the record unless the parser
  // replaces it.
  Parser::parse(value, nullptr, parts, Parser::State::host);
  *this = Url(parts);
}

// https://url.spec.whatwg.org/#dom-url-hostname
void Url::set_hostname(std::string_view value) {
  if (opaque_path_) return;
  Parts parts;
  to_parts(parts);
  Parser::parse(value, nullptr, parts, Parser::State::hostname);
  *this = Url(parts);
}

// https://url.spec.whatwg.org/#dom-url-port
void Url::set_port(std::string_view value) {
  if (cannot_have_credentials_or_port()) return;
  Parts parts;
  to_parts(parts);
  if (value.empty()) {
    parts.port.reset();
  } else {
    Parser::parse(value, nullptr, parts, Parser::State::port);
  }
  *this = Url(parts);
}

// https://url.spec.whatwg.org/#concept-url-equals
bool operator==(const Url& a, const Url& b) {
  return a.href_ == b.href_;
}

}  // namespace orvane::url
