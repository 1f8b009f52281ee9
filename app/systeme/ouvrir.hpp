#pragma once

#include <string>

namespace orvane::systeme {

// Hands an address to the desktop's default handler (browser, mail program,
// file manager) and waits for the handler's launcher to end. Failures are
// dropped. No shell is involved: the address is one argument, whatever it holds.
void ouvrir_adresse(const std::string& adresse);

}  // namespace orvane::systeme
