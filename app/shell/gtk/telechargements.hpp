#pragma once
// Downloads of the network session, handed to the download handler of the
// window whose page started them.

#include <webkit/webkit.h>

namespace orvane::shell::gtk {

void suivre_telechargements(WebKitNetworkSession* session);

}  // namespace orvane::shell::gtk
