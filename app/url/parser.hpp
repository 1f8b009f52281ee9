#pragma once
// The basic URL parser's state machine.

#include <cstddef>
#include <string_view>

#include "url/detail.hpp"

namespace orvane::url {

class Parser {
 public:
  enum class State : std::uint8_t {
    none,  // no state override
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,
    host,
    hostname,  // the host state, under the hostname setter
    port,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
  };

  // Parses input into url. With a state override, url holds the record being
  // changed by a setter and parsing starts in that state.
  static bool parse(std::string_view input, const Url* base, Url::Parts& url, State state_override);

 private:
  Parser(std::string_view input, const Url* base, Url::Parts& url, State state_override);
  bool run();
  void shorten_path();
  void copy_base_authority();
  void copy_base_path_and_query();
  bool has_credentials() const;
  bool change_scheme(std::string_view buffer);
  void start_query();
  void start_fragment();
  void open_segment();
  void close_segment(bool slash_follows);

  std::string_view input_;
  const Url* base_;
  Url::Parts& url_;
  State override_;
  State state_ = State::scheme_start;
  std::ptrdiff_t p_ = 0;
  std::size_t segment_start_ = 0;
  bool segment_open_ = false;
};

}  // namespace orvane::url
