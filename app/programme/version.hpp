#pragma once

namespace orvane::programme {

// `orvane --version` prints the program's name and version ("Orvane 0.3.3")
// and ends before the desktop shell starts, so it needs no display: an update
// runs it to check that a new bundle starts at all.
bool version_demandee(int argc, char** argv);
int afficher_version();

}  // namespace orvane::programme
