// The origin of a URL and the comparison of origins.

#include "url/detail.hpp"

namespace orvane::url {

Origin Origin::opaque() {
  return Origin();
}

Origin Origin::tuple(std::string scheme, std::string host, std::optional<std::uint16_t> port) {
  Origin origin;
  origin.opaque_ = false;
  origin.scheme_ = std::move(scheme);
  origin.host_ = std::move(host);
  origin.port_ = port;
  return origin;
}

// https://html.spec.whatwg.org/multipage/browsers.html#ascii-serialisation-of-an-origin
std::string Origin::serialize() const {
  if (opaque_) return "null";
  std::string out = scheme_ + "://" + host_;
  if (port_) out.append(":").append(std::to_string(*port_));
  return out;
}

// https://html.spec.whatwg.org/multipage/browsers.html#same-origin
bool operator==(const Origin& a, const Origin& b) {
  // An opaque origin is only ever the same as itself, and no copy of it is kept.
  if (a.opaque_ || b.opaque_) return false;
  return a.scheme_ == b.scheme_ && a.host_ == b.host_ && a.port_ == b.port_;
}

// https://url.spec.whatwg.org/#concept-url-origin
Origin Url::origin() const {
  switch (static_cast<SchemeType>(scheme_type_)) {
    case SchemeType::http:
    case SchemeType::https:
    case SchemeType::ws:
    case SchemeType::wss:
    case SchemeType::ftp:
      return Origin::tuple(std::string(scheme()), hostname(), port_);
    case SchemeType::file:
      return Origin::opaque();
    case SchemeType::other:
      break;
  }
  if (scheme() == "blob") {
    // A blob URL carries the origin of the page that made it.
    const std::optional<Url> inner = Url::parse(pathname());
    if (inner && (inner->scheme_type_ == static_cast<std::uint8_t>(SchemeType::http) ||
                  inner->scheme_type_ == static_cast<std::uint8_t>(SchemeType::https))) {
      return inner->origin();
    }
  }
  return Origin::opaque();
}

}  // namespace orvane::url
