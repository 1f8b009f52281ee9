#pragma once
// The file name a download is saved under, whatever name the server suggests.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace orvane::shell {

// The suggested name's last component (a stand-in when nothing usable is
// left), at most `limite` bytes long and numbered " (1)", " (2)"... before its
// extension while `pris` says the name is taken. A name too long loses the end
// of its stem, never its extension nor part of a UTF-8 sequence.
std::string nom_de_telechargement(std::string_view suggere, std::size_t limite,
                                  const std::function<bool(const std::string&)>& pris);

}  // namespace orvane::shell
