// From a URL record to its serialisation with component offsets, and back.

#include "url/detail.hpp"

namespace orvane::url {

// Turns a record of separate URL components into one string with offsets, and cuts that string
// back into a record. The constructor appends the components in URL order and notes each boundary
// as it passes, while to_parts slices at those same boundaries, so the two must change together.
// The setters rely on this round trip: they fill a record with to_parts, edit it and build a new
// Url from it.
void Url::Parts::clear() {
  scheme.clear();
  type = SchemeType::other;
  username.clear();
  password.clear();
  host_kind = HostKind::none;
  host.clear();
  port.reset();
  opaque_path = false;
  path.clear();
  has_query = false;
  query.clear();
  has_fragment = false;
  fragment.clear();
}

// Lower-cases before the lookup, because scheme_type compares with lower-case names: "HTTP" left
// as it is would give SchemeType::other.
void Url::Parts::set_scheme(std::string_view s) {
  scheme.resize(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) scheme[i] = detail::ascii_lower(s[i]);
  type = detail::scheme_type(scheme);
}

// https://url.spec.whatwg.org/#concept-url-serializer
Url::Url(const Parts& parts) {
  const auto at = [this]() { return static_cast<std::uint32_t>(href_.size()); };
  // An upper bound, so the appends below need no second allocation. The last 2 leaves room for
  // "/.", and the 6 in the host part for a port such as ":65535".
  std::size_t size = parts.scheme.size() + 1 + parts.path.size() + 2;
  if (parts.host_kind != HostKind::none) {
    size += 2 + parts.username.size() + 1 + parts.password.size() + 1 + parts.host.size() + 6;
  }
  if (parts.has_query) size += 1 + parts.query.size();
  if (parts.has_fragment) size += 1 + parts.fragment.size();
  href_.reserve(size);

  href_.append(parts.scheme);
  scheme_end_ = at();
  href_.push_back(':');
  if (parts.host_kind != HostKind::none) {
    href_.append("//");
    username_start_ = at();
    href_.append(parts.username);
    username_end_ = password_start_ = password_end_ = at();
    if (!parts.password.empty()) {
      href_.push_back(':');
      password_start_ = at();
      href_.append(parts.password);
      password_end_ = at();
    }
    if (!parts.username.empty() || !parts.password.empty()) href_.push_back('@');
    host_start_ = at();
    href_.append(parts.host);
    host_end_ = at();
    if (parts.port) {
      href_.push_back(':');
      href_.append(std::to_string(*parts.port));
    }
  } else {
    username_start_ = username_end_ = password_start_ = password_end_ = host_start_ = host_end_ = at();
    // Keeps a path starting with "//" from reading as a host.
    if (!parts.opaque_path && parts.path.size() > 1 && parts.path[0] == '/' && parts.path[1] == '/') {
      // Added before pathname_start_ is taken, so it belongs to href_ but not to the path: scheme
      // "a" with path "//b" gives "a:/.//b", whose path starts at 4.
      href_.append("/.");
    }
  }
  pathname_start_ = at();
  href_.append(parts.path);
  search_start_ = hash_start_ = npos;
  // The flag decides, not the text: a query that is present but empty still writes its "?", and
  // to_parts reads it back as present.
  if (parts.has_query) {
    search_start_ = at();
    href_.push_back('?');
    href_.append(parts.query);
  }
  if (parts.has_fragment) {
    hash_start_ = at();
    href_.push_back('#');
    href_.append(parts.fragment);
  }
  port_ = parts.port;
  host_kind_ = static_cast<std::uint8_t>(parts.host_kind);
  scheme_type_ = static_cast<std::uint8_t>(parts.type);
  opaque_path_ = parts.opaque_path;
}

void Url::to_parts(Parts& parts) const {
  parts.clear();
  parts.set_scheme(scheme());
  parts.username.assign(slice(username_start_, username_end_));
  parts.password.assign(slice(password_start_, password_end_));
  parts.host_kind = static_cast<HostKind>(host_kind_);
  parts.host.assign(slice(host_start_, host_end_));
  parts.port = port_;
  parts.opaque_path = opaque_path_;
  parts.path.assign(slice(pathname_start_, path_end()));
  parts.has_query = search_start_ != npos;
  if (parts.has_query) {
    parts.query.assign(slice(search_start_ + 1, hash_start_ != npos ? hash_start_ : href_.size()));
  }
  parts.has_fragment = hash_start_ != npos;
  if (parts.has_fragment) parts.fragment.assign(slice(hash_start_ + 1, href_.size()));
}

std::uint32_t Url::path_end() const {
  if (search_start_ != npos) return search_start_;
  if (hash_start_ != npos) return hash_start_;
  return static_cast<std::uint32_t>(href_.size());
}

}  // namespace orvane::url
