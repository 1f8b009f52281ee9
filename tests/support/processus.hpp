#pragma once
// Programs the tests start: through the program's own spawning module, with
// their output gathered or sent where the test looks for it.

#include <filesystem>
#include <string>
#include <vector>

#include "systeme/processus.hpp"

namespace orvane::test {

// Starts a program (a name without "/" is looked for in the search path),
// without a shell; its pid, or -1 when it could not start. Each stream is a
// descriptor of this process (duplicated for the child) or
// systeme::flux_herite / systeme::flux_nul.
int lancer(const std::vector<std::string>& arguments, int entree = systeme::flux_nul,
           int sortie = systeme::flux_herite, int erreurs = systeme::flux_herite);

// The same with its standard output written to a file (made or emptied) and
// its errors discarded.
int lancer_vers(const std::filesystem::path& fichier, const std::vector<std::string>& arguments);

// Runs a program and waits for it: its exit status, -1 when it could not
// start. Its standard output lands in `sortie` when given, else is dropped.
int executer(const std::vector<std::string>& arguments, std::string* sortie = nullptr,
             int erreurs = systeme::flux_herite);

// Ends a started program (SIGTERM) and waits for it.
void terminer(int pid);

}  // namespace orvane::test
