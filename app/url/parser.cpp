// The basic URL parser: a state machine over the input's bytes. Every state
// consumes ASCII; the bytes of other code points are only ever copied or
// percent-encoded, so working on UTF-8 bytes gives the same result as working
// on code points once the input is known to be well formed.

#include "url/parser.hpp"

#include "commun/utf8.hpp"

namespace orvane::url {
namespace {

// Input bytes are widened through unsigned char to 0..255, so -1 cannot collide with one, not even
// with 0xFF.
constexpr int eof = -1;

// https://url.spec.whatwg.org/#windows-drive-letter
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && detail::is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
// https://url.spec.whatwg.org/#normalized-windows-drive-letter
bool is_normalized_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && detail::is_ascii_alpha(s[0]) && s[1] == ':';
}
// https://url.spec.whatwg.org/#start-with-a-windows-drive-letter
bool starts_with_windows_drive_letter(std::string_view s) {
  // The two bytes must end the string or be followed by a delimiter: "C|/x" and "C:" match, "C:x"
  // does not.
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

// Only a is lower-cased, so b must already be in lower case.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (detail::ascii_lower(a[i]) != b[i]) return false;
  }
  return true;
}
// https://url.spec.whatwg.org/#single-dot-path-segment
bool is_single_dot(std::string_view s) {
  return s == "." || equals_ignoring_case(s, "%2e");
}
// https://url.spec.whatwg.org/#double-dot-path-segment
bool is_double_dot(std::string_view s) {
  return s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") ||
         equals_ignoring_case(s, "%2e%2e");
}

// First segment of a list path ("/C:/x" gives "C:").
std::string_view first_segment(std::string_view path) {
  // The first byte is dropped without a look, so a non-empty path must start with "/".
  if (path.empty()) return {};
  path.remove_prefix(1);
  return path.substr(0, path.find('/'));
}

bool is_scheme_byte(int c) {
  return detail::is_ascii_alpha(c) || detail::is_ascii_digit(c) || c == '+' || c == '-' || c == '.';
}

bool is_c0_or_space(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}
bool is_tab_or_newline(char c) {
  return c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

// The parser keeps a view of the input and a reference to the record, so both must outlive run().
Parser::Parser(std::string_view input, const Url* base, Url::Parts& url, State state_override)
    : input_(input), base_(base), url_(url), override_(state_override) {}

// https://url.spec.whatwg.org/#shorten-a-urls-path
void Parser::shorten_path() {
  std::string& path = url_.path;
  // A slash found last at index 0 means a single segment. For a file URL "/C:" therefore stays
  // whole, while "/C:/x" still shortens to "/C:".
  if (url_.type == SchemeType::file && path.rfind('/') == 0 &&
      is_normalized_windows_drive_letter(first_segment(path))) {
    return;
  }
  // "/a/b" becomes "/a", then "". An empty path has no slash and is left alone, so extra ".."
  // segments cannot climb above the root.
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos) path.resize(slash);
}

// Needs a non-null base_. The slices come from an already parsed URL, so they are copied without
// encoding them again.
void Parser::copy_base_authority() {
  url_.username.assign(base_->slice(base_->username_start_, base_->username_end_));
  url_.password.assign(base_->slice(base_->password_start_, base_->password_end_));
  url_.host_kind = static_cast<HostKind>(base_->host_kind_);
  url_.host.assign(base_->slice(base_->host_start_, base_->host_end_));
  url_.port = base_->port_;
}

void Parser::copy_base_path_and_query() {
  url_.path.assign(base_->slice(base_->pathname_start_, base_->path_end()));
  // A base ending in a bare "?" has a query that is present but empty, which differs from having
  // none.
  url_.has_query = base_->search_start_ != Url::npos;
  if (url_.has_query) {
    // The query runs up to the fragment if there is one, else to the end of href_. The fragment
    // itself is not copied.
    const std::uint32_t end = base_->hash_start_ != Url::npos
                                  ? base_->hash_start_
                                  : static_cast<std::uint32_t>(base_->href_.size());
    url_.query.assign(base_->slice(base_->search_start_ + 1, end));
  }
}

// https://url.spec.whatwg.org/#include-credentials
bool Parser::has_credentials() const {
  return !url_.username.empty() || !url_.password.empty();
}

// The scheme state's end under the protocol setter: a URL keeps being special
// or not, and file URLs cannot gain credentials or a port.
bool Parser::change_scheme(std::string_view buffer) {
  // The candidate exists only to classify the new scheme. url_ is not touched until each check has
  // passed, so a refusal leaves the record as it was.
  Url::Parts candidate;
  candidate.set_scheme(buffer);
  if (candidate.special() != url_.special()) return false;
  if ((has_credentials() || url_.port) && candidate.type == SchemeType::file) return false;
  if (url_.type == SchemeType::file && url_.host_kind == HostKind::empty) return false;
  url_.set_scheme(buffer);
  // A port that was explicit may be the default of the new scheme: 443 on an http URL disappears
  // when the scheme becomes https.
  if (url_.port && url_.port == detail::default_port(url_.type)) url_.port.reset();
  return true;
}

// Sets the flag even if no byte follows, so a bare "?" still counts as a query. The old text is
// cleared because the record may hold one copied from the base. The position is left on the "?",
// which run() then steps past.
void Parser::start_query() {
  url_.has_query = true;
  url_.query.clear();
  state_ = State::query;
}

void Parser::start_fragment() {
  url_.has_fragment = true;
  url_.fragment.clear();
  state_ = State::fragment;
}

void Parser::open_segment() {
  // The segment is written straight into url_.path behind its slash. segment_start_ is the index
  // of that slash, which lets close_segment find the text again and cut it off.
  segment_start_ = url_.path.size();
  url_.path.push_back('/');
  segment_open_ = true;
}

// The end of a path segment: the dot segments and the drive-letter quirk.
void Parser::close_segment(bool slash_follows) {
  std::string& path = url_.path;
  // This is a view into path, so it must not be read once a branch below has changed path.
  const std::string_view segment = std::string_view(path).substr(segment_start_ + 1);
  if (is_double_dot(segment)) {
    // For "/a/b/.." the cut at index 4 leaves "/a/b", and shorten_path leaves "/a". At the end of
    // the path a slash is added, giving "/a/"; if a slash follows, the next open_segment adds it
    // instead.
    path.resize(segment_start_);
    shorten_path();
    if (!slash_follows) path.push_back('/');
  } else if (is_single_dot(segment)) {
    // "/a/." keeps its slash and becomes "/a/" at the end of the path. When a slash follows, it is
    // cut to "/a", since the next segment brings its own slash.
    path.resize(slash_follows ? segment_start_ : segment_start_ + 1);
  } else if (url_.type == SchemeType::file && segment_start_ == 0 && is_windows_drive_letter(segment)) {
    // segment_start_ is 0 here, so index 2 is the byte after the letter: "/C|" becomes "/C:".
    path[segment_start_ + 2] = ':';
  }
  segment_open_ = false;
}

// https://url.spec.whatwg.org/#concept-basic-url-parser
bool Parser::run() {
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(input_.size());
  state_ = override_ != State::none ? override_ : State::scheme_start;
  // The position is signed because it may drop to -1, from where the increment at the end of the
  // loop restarts at byte 0.
  std::ptrdiff_t& p = p_;
  p = 0;
  bool at_sign_seen = false, inside_brackets = false, password_token_seen = false;
  // Most states' buffer is the input since buffer_start.
  std::ptrdiff_t buffer_start = 0;
  const auto buffer = [&]() { return input_.substr(buffer_start, p - buffer_start); };
  const auto remaining_starts_with = [&](char c) { return p + 1 < n && input_[p + 1] == c; };
  // The end of the run of bytes from i on that a state treats alike.
  const auto skip = [this](std::ptrdiff_t i, std::ptrdiff_t end, auto same) {
    while (i < end && same(static_cast<unsigned char>(input_[i]))) ++i;
    return i;
  };

  // Each pass handles one byte, or eof when p equals n, and ends with ++p. A state that does --p
  // therefore hands the same byte, or eof, to the next state.
  for (;;) {
    const int c = p < n ? static_cast<unsigned char>(input_[p]) : eof;
    // Read once per pass, before the switch. A state that sets the scheme must ask url_.special()
    // again, as the scheme and relative states do.
    const bool special = url_.special();
    const bool slash = c == '/' || (special && c == '\\');
    switch (state_) {
      case State::none:
        return false;

      // https://url.spec.whatwg.org/#scheme-start-state
      case State::scheme_start:
        if (detail::is_ascii_alpha(c)) {
          state_ = State::scheme;
          buffer_start = p;
        } else if (override_ == State::none) {
          state_ = State::no_scheme;
          // Steps back so that the no scheme state sees this byte, or eof for empty input.
          --p;
        } else {
          return false;
        }
        break;

      // https://url.spec.whatwg.org/#scheme-state
      case State::scheme:
        if (is_scheme_byte(c)) {
          // Stops one short of the first byte that differs, because ++p at the end of the loop
          // lands on it. The other states that use skip do the same.
          p = skip(p, n, is_scheme_byte) - 1;
          break;
        }
        if (c == ':') {
          if (override_ != State::none) return change_scheme(buffer());
          url_.set_scheme(buffer());
          const bool now_special = url_.special();
          if (url_.type == SchemeType::file) {
            state_ = State::file;
          } else if (now_special && base_ != nullptr && base_->scheme() == url_.scheme) {
            state_ = State::special_relative_or_authority;
          } else if (now_special) {
            state_ = State::special_authority_slashes;
          } else if (remaining_starts_with('/')) {
            // In "foo:/x" this moves onto the slash and the loop steps past it, so the next state
            // sees "x". The slash is not lost: open_segment writes one when the path begins.
            state_ = State::path_or_authority;
            ++p;
          } else {
            url_.opaque_path = true;
            state_ = State::opaque_path;
          }
        } else if (override_ == State::none) {
          state_ = State::no_scheme;
          // What looked like a scheme was not one, as in "a/b", so the whole input is read again
          // from its first byte as a relative reference.
          p = -1;
        } else {
          return false;
        }
        break;

      // https://url.spec.whatwg.org/#no-scheme-state
      case State::no_scheme:
        // Without a base a relative reference has no meaning, and a base with an opaque path
        // accepts only a fragment.
        if (base_ == nullptr || (base_->opaque_path_ && c != '#')) return false;
        if (base_->opaque_path_) {
          url_.set_scheme(base_->scheme());
          url_.opaque_path = true;
          copy_base_path_and_query();
          start_fragment();
        } else {
          state_ = base_->scheme() != "file" ? State::relative : State::file;
          --p;
        }
        break;

      // https://url.spec.whatwg.org/#special-relative-or-authority-state
      case State::special_relative_or_authority:
        if (c == '/' && remaining_starts_with('/')) {
          state_ = State::special_authority_ignore_slashes;
          ++p;
        } else {
          state_ = State::relative;
          --p;
        }
        break;

      // https://url.spec.whatwg.org/#path-or-authority-state
      case State::path_or_authority:
        if (c == '/') {
          state_ = State::authority;
          buffer_start = p + 1;
        } else {
          state_ = State::path;
          --p;
        }
        break;

      // https://url.spec.whatwg.org/#relative-state
      case State::relative:
        url_.set_scheme(base_->scheme());
        // special was read before the scheme was set in this pass, so the record is asked
        // directly.
        if (c == '/' || (url_.special() && c == '\\')) {
          state_ = State::relative_slash;
        } else {
          copy_base_authority();
          copy_base_path_and_query();
          if (c == '?') {
            start_query();
          } else if (c == '#') {
            start_fragment();
          } else if (c != eof) {
            // At eof nothing more is done, so empty input keeps the base's path and query. Other
            // bytes start a new path: the query goes and the last segment is dropped, so "c"
            // against "/a/b" gives "/a", then "/a/c".
            url_.has_query = false;
            url_.query.clear();
            shorten_path();
            state_ = State::path;
            --p;
          }
        }
        break;

      // https://url.spec.whatwg.org/#relative-slash-state
      case State::relative_slash:
        if (special && (c == '/' || c == '\\')) {
          state_ = State::special_authority_ignore_slashes;
        } else if (c == '/') {
          state_ = State::authority;
          buffer_start = p + 1;
        } else {
          // The reference began with a single slash, so only the authority comes from the base and
          // the path is built anew from the input.
          copy_base_authority();
          state_ = State::path;
          --p;
        }
        break;

      // https://url.spec.whatwg.org/#special-authority-slashes-state
      case State::special_authority_slashes:
        state_ = State::special_authority_ignore_slashes;
        if (c == '/' && remaining_starts_with('/')) {
          ++p;
        } else {
          // The slashes are optional for a special scheme: "http:h" still goes on to read "h" as
          // its authority.
          --p;
        }
        break;

      // https://url.spec.whatwg.org/#special-authority-ignore-slashes-state
      case State::special_authority_ignore_slashes:
        if (c != '/' && c != '\\') {
          state_ = State::authority;
          --p;
          // p has just been decremented, so p + 1 is the current byte, the first of the authority.
          buffer_start = p + 1;
        }
        break;

      // https://url.spec.whatwg.org/#authority-state
      case State::authority:
        if (c == '@') {
          // A second "@" shows that the one before it belonged to the credentials: "a@b@h" gives
          // the username "a%40b" and the host "h".
          if (at_sign_seen) (password_token_seen ? url_.password : url_.username).append("%40");
          at_sign_seen = true;
          for (char b : buffer()) {
            // Only the first ":" separates the username from the password. Later ones are encoded,
            // so "u:p:q@h" has the password "p%3Aq".
            if (b == ':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            detail::append_encoded(password_token_seen ? url_.password : url_.username,
                                   static_cast<unsigned char>(b), EncodeSet::userinfo);
          }
          buffer_start = p + 1;
        } else if (c == eof || slash || c == '?' || c == '#') {
          if (at_sign_seen && p == buffer_start) return false;
          // Goes back to just after the last "@", or to the start of the authority. buffer_start
          // stays there, so the host state reads the same bytes again as its own buffer.
          p = buffer_start - 1;
          state_ = State::host;
        } else {
          p = skip(p, n,
                   [special](int b) {
                     return b != '@' && b != '/' && b != '?' && b != '#' && !(special && b == '\\');
                   }) -
              1;
        }
        break;

      // https://url.spec.whatwg.org/#host-state
      case State::host:
      case State::hostname:
        if (override_ != State::none && url_.type == SchemeType::file) {
          state_ = State::file_host;
          --p;
          buffer_start = p + 1;
        } else if (c == ':' && !inside_brackets) {
          // A port needs a host in front of it, and the hostname setter does not accept a port at
          // all.
          if (p == buffer_start || override_ == State::hostname) return false;
          if (!detail::parse_host(buffer(), !special, url_.host, url_.host_kind)) return false;
          state_ = State::port;
          buffer_start = p + 1;
        } else if (c == eof || slash || c == '?' || c == '#') {
          if (special && p == buffer_start) return false;
          // A setter cannot take the host away from a URL with credentials or a port.
          if (override_ != State::none && p == buffer_start && (has_credentials() || url_.port)) return false;
          if (!detail::parse_host(buffer(), !special, url_.host, url_.host_kind)) return false;
          // A setter ends here and ignores the rest of its value, so "h/x" changes only the host.
          if (override_ != State::none) return true;
          state_ = State::path_start;
          --p;
        } else if (c == '[') {
          // Until the closing bracket, ":" does not start a port, which lets "[::1]:80" split at
          // the last colon.
          inside_brackets = true;
        } else if (c == ']') {
          inside_brackets = false;
        } else {
          // A ":" inside brackets is part of the host: the run starts after it.
          p = skip(p + 1, n,
                   [special](int b) {
                     // Brackets also end the run, so that the branches above see each one and keep
                     // inside_brackets right.
                     return b != ':' && b != '/' && b != '?' && b != '#' && b != '[' && b != ']' &&
                            !(special && b == '\\');
                   }) -
              1;
        }
        break;

      // https://url.spec.whatwg.org/#port-state
      case State::port:
        if (detail::is_ascii_digit(c)) break;
        // Under a setter any byte that is not a digit ends the number, so "80abc" sets port 80. In
        // a full parse only a delimiter may follow the digits.
        if (c == eof || slash || c == '?' || c == '#' || override_ != State::none) {
          if (p != buffer_start) {
            std::uint32_t port = 0;
            for (char d : buffer()) {
              port = port * 10 + static_cast<std::uint32_t>(d - '0');
              // Tested after each digit, so the value cannot overflow: the largest one reached is
              // 65535 * 10 + 9 = 655359.
              if (port > 65535) return false;
            }
            if (detail::default_port(url_.type) == port) {
              url_.port.reset();
            } else {
              url_.port = static_cast<std::uint16_t>(port);
            }
          }
          if (override_ != State::none) return true;
          state_ = State::path_start;
          --p;
        } else {
          return false;
        }
        break;

      // https://url.spec.whatwg.org/#file-state
      case State::file:
        url_.set_scheme("file");
        // File URLs start from an empty host, which is not the same as HostKind::none. The base's
        // host replaces it below when there is one to inherit.
        url_.host_kind = HostKind::empty;
        url_.host.clear();
        if (c == '/' || c == '\\') {
          state_ = State::file_slash;
        } else if (base_ != nullptr && base_->scheme() == "file") {
          url_.host_kind = static_cast<HostKind>(base_->host_kind_);
          url_.host.assign(base_->slice(base_->host_start_, base_->host_end_));
          copy_base_path_and_query();
          if (c == '?') {
            start_query();
          } else if (c == '#') {
            start_fragment();
          } else if (c != eof) {
            url_.has_query = false;
            url_.query.clear();
            // "C:/x" discards the base path entirely, while "x" replaces only its last segment.
            if (!starts_with_windows_drive_letter(input_.substr(p))) {
              shorten_path();
            } else {
              url_.path.clear();
            }
            state_ = State::path;
            --p;
          }
        } else {
          state_ = State::path;
          --p;
        }
        break;

      // https://url.spec.whatwg.org/#file-slash-state
      case State::file_slash:
        if (c == '/' || c == '\\') {
          state_ = State::file_host;
          buffer_start = p + 1;
        } else {
          if (base_ != nullptr && base_->scheme() == "file") {
            url_.host_kind = static_cast<HostKind>(base_->host_kind_);
            url_.host.assign(base_->slice(base_->host_start_, base_->host_end_));
            const std::string_view base_first =
                first_segment(base_->slice(base_->pathname_start_, base_->path_end()));
            if (!starts_with_windows_drive_letter(input_.substr(p)) &&
                is_normalized_windows_drive_letter(base_first)) {
              url_.path.push_back('/');
              url_.path.append(base_first);
            }
          }
          state_ = State::path;
          --p;
        }
        break;

      // https://url.spec.whatwg.org/#file-host-state
      case State::file_host:
        if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
          // Taken before --p, because buffer() ends at the current p and would lose its last byte.
          const std::string_view host = buffer();
          --p;
          if (override_ == State::none && is_windows_drive_letter(host)) {
            // The drive letter becomes the first path segment.
            state_ = State::path;
            open_segment();
            url_.path.append(host);
          } else {
            if (host.empty()) {
              url_.host_kind = HostKind::empty;
              url_.host.clear();
            } else {
              if (!detail::parse_host(host, false, url_.host, url_.host_kind)) return false;
              if (url_.host == "localhost") {
                url_.host_kind = HostKind::empty;
                url_.host.clear();
              }
            }
            if (override_ != State::none) return true;
            state_ = State::path_start;
          }
        }
        break;

      // https://url.spec.whatwg.org/#path-start-state
      case State::path_start:
        if (special) {
          state_ = State::path;
          if (c != '/' && c != '\\') --p;
        } else if (override_ == State::none && c == '?') {
          start_query();
        } else if (override_ == State::none && c == '#') {
          start_fragment();
        } else if (c != eof) {
          state_ = State::path;
          if (c != '/') --p;
        } else if (override_ != State::none && url_.host_kind == HostKind::none) {
          url_.path.push_back('/');
        }
        break;

      // https://url.spec.whatwg.org/#path-state
      case State::path:
        // The segment may already be open, either from the previous slash or from a drive letter
        // that the file host state wrote.
        if (!segment_open_) open_segment();
        if (c == eof || slash || (override_ == State::none && (c == '?' || c == '#'))) {
          close_segment(slash);
          if (slash) {
            // Opened at once, so a path that ends in "/" keeps an empty last segment.
            open_segment();
          } else if (c == '?') {
            start_query();
          } else if (c == '#') {
            start_fragment();
          }
        } else {
          // Under a setter "?" and "#" are part of the path, and the path set encodes them as
          // "%3F" and "%23".
          const bool stop_at_query = override_ == State::none;
          const std::ptrdiff_t end = skip(p, n, [special, stop_at_query](int b) {
            return b != '/' && !(special && b == '\\') && !(stop_at_query && (b == '?' || b == '#'));
          });
          detail::append_encoded(url_.path, input_.substr(p, end - p), EncodeSet::path);
          p = end - 1;
        }
        break;

      // https://url.spec.whatwg.org/#cannot-be-a-base-url-path-state
      case State::opaque_path:
        if (c == '?') {
          start_query();
        } else if (c == '#') {
          start_fragment();
        } else if (c == ' ') {
          // A space right before the query or fragment would otherwise be lost
          // when they are removed.
          const bool last = p + 1 < n && (input_[p + 1] == '?' || input_[p + 1] == '#');
          // Only the space next to the delimiter is encoded: "a  ?q" keeps its first space and
          // gives "a %20?q".
          url_.path.append(last ? "%20" : " ");
        } else if (c != eof) {
          const std::ptrdiff_t end = skip(p, n, [](int b) { return b != '?' && b != '#' && b != ' '; });
          detail::append_encoded(url_.path, input_.substr(p, end - p), EncodeSet::c0_control);
          p = end - 1;
        }
        break;

      // https://url.spec.whatwg.org/#query-state
      case State::query:
        // Under a setter "#" does not end the query. It is encoded as "%23" like other query
        // bytes.
        if (c == '#' && override_ == State::none) {
          start_fragment();
        } else if (c != eof) {
          const bool stop_at_fragment = override_ == State::none;
          const std::ptrdiff_t end =
              skip(p, n, [stop_at_fragment](int b) { return !stop_at_fragment || b != '#'; });
          detail::append_encoded(url_.query, input_.substr(p, end - p),
                                 special ? EncodeSet::special_query : EncodeSet::query);
          p = end - 1;
        }
        break;

      // https://url.spec.whatwg.org/#fragment-state
      case State::fragment:
        if (c != eof) {
          detail::append_encoded(url_.fragment, input_.substr(p), EncodeSet::fragment);
          // The fragment takes the whole rest of the input in one step, leaving just the eof pass.
          p = n - 1;
        }
        break;
    }
    // Only an eof pass that did not step back ends the parse. A state that does --p at eof gives
    // the next state a pass of its own.
    if (p >= n) return true;
    ++p;
  }
}

bool Parser::parse(std::string_view input, const Url* base, Url::Parts& url, State state_override) {
  // Most input is printable ASCII and needs none of the repairs below.
  bool plain = true;
  for (char c : input) {
    if (static_cast<unsigned char>(c) >= 0x80 || is_tab_or_newline(c)) {
      plain = false;
      break;
    }
  }
  // The standard's input is a string of scalar values.
  std::string repaired;
  // input is pointed at the local copy, which lives until run() has returned. A plain input is
  // ASCII and skips the check.
  if (!plain && !utf8_valide(input)) {
    repaired = utf8_repare(input);
    input = repaired;
  }
  // Only a full parse is trimmed; a value given by a setter keeps its outer spaces and controls.
  if (state_override == State::none) {
    while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
    while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
  }
  std::string stripped;
  // A plain input is swapped for an empty view and skips the scan. Otherwise the first tab or
  // newline triggers one rebuild without any of them, and the loop stops there because input now
  // refers to stripped.
  for (char c : plain ? std::string_view() : input) {
    if (is_tab_or_newline(c)) {
      for (char d : input) {
        if (!is_tab_or_newline(d)) stripped.push_back(d);
      }
      input = stripped;
      break;
    }
  }
  return Parser(input, base, url, state_override).run();
}

// https://url.spec.whatwg.org/#concept-url-parser
std::optional<Url> Url::parse(std::string_view input, const Url* base) {
  // One record per thread keeps its buffers' capacity from one parse to the next.
  thread_local Parts parts;
  // The record still holds what the last parse on this thread left behind, including a failed one,
  // so it must be emptied first.
  parts.clear();
  if (!Parser::parse(input, base, parts, Parser::State::none)) return std::nullopt;
  return Url(parts);
}

std::optional<Url> Url::parse(std::string_view input, std::string_view base) {
  // The base is a finished Url before the second parse clears the shared per-thread record. If it
  // is invalid the call fails, even when input is an absolute URL.
  const std::optional<Url> base_url = parse(base);
  if (!base_url) return std::nullopt;
  return parse(input, &*base_url);
}

}  // namespace orvane::url
