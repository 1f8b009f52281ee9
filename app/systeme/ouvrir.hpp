#pragma once

#include <functional>
#include <string>

namespace orvane::systeme {

// Hands an address to the desktop's default handler (browser, mail program,
// file manager) and returns at once. No shell is involved: the address is one
// argument, whatever it holds. `fin`, when given, is called once from another
// thread (or at once when nothing could be started) with whether the handler
// took the address.
void ouvrir_adresse(const std::string& adresse, std::function<void(bool pris)> fin = {});

}  // namespace orvane::systeme
