#pragma once
// Downloads of the network session, handed to the download handler of the
// window whose page started them.

#include <webkit/webkit.h>

#include <filesystem>
#include <string_view>

namespace orvane::shell::gtk {

void suivre_telechargements(WebKitNetworkSession* session);

// Where a download of this suggested name goes in the folder: only the name's
// last component is kept, and " (1)", " (2)"... goes before the extension
// while the name is taken.
std::filesystem::path destination_libre(const std::filesystem::path& dossier, std::string_view nom_suggere);

}  // namespace orvane::shell::gtk
