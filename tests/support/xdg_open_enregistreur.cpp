/*
 * Writes a shell script named xdg-open, puts its directory at the head of PATH, and turns the file
 * the script fills into lists of arguments. The constructor changes PATH and the destructor sets
 * it back. Reading goes through appels(), which first waits for running scripts to end; adresses()
 * builds on its result.
 */
#include "support/xdg_open_enregistreur.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <sstream>

namespace orvane::test {

XdgOpenEnregistreur::XdgOpenEnregistreur() : temporaire_("xdg-open-"), dossier_(temporaire_.chemin()) {
  const auto script = dossier_ / "xdg-open";
  // One line per call, each argument followed by the unit separator.
  std::ofstream(script) << "#!/bin/sh\n"
                        << "for a in \"$@\"; do printf '%s\\037' \"$a\"; done >> '"
                        << (dossier_ / "journal").string() << "'\n"
                        << "printf '\\n' >> '" << (dossier_ / "journal").string() << "'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const char* path = getenv("PATH");
  ancien_path_ = path ? path : "/usr/bin:/bin";
  // Prepended rather than substituted, so that other programs are still found.
  setenv("PATH", (dossier_.string() + ":" + ancien_path_).c_str(), 1);
}

XdgOpenEnregistreur::~XdgOpenEnregistreur() { setenv("PATH", ancien_path_.c_str(), 1); }

void XdgOpenEnregistreur::remplacer(const std::string& script) {
  // Rewrites the existing file, which keeps the executable permission given by the constructor.
  std::ofstream(dossier_ / "xdg-open") << "#!/bin/sh\n" << script;
}

namespace {

// Whether a process runs this script (a zombie has no command line left).
bool en_cours(const std::filesystem::path& script) {
  std::error_code erreur;
  // If /proc cannot be opened the loop has no entries and the answer is false, so appels() does
  // not wait.
  for (const auto& entree : std::filesystem::directory_iterator("/proc", erreur)) {
    std::ifstream ligne(entree.path() / "cmdline");
    std::string contenu((std::istreambuf_iterator<char>(ligne)), std::istreambuf_iterator<char>());
    // A "#!" script runs as its interpreter with the script's path as an argument, so the path
    // shows in that command line.
    if (contenu.find(script.string()) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::vector<std::vector<std::string>> XdgOpenEnregistreur::appels() const {
  // The limit keeps a stuck script from hanging the test; after 10 seconds the journal is read as
  // it stands.
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (en_cours(dossier_ / "xdg-open") && std::chrono::steady_clock::now() < fin) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::vector<std::vector<std::string>> appels;
  std::ifstream journal(dossier_ / "journal");
  std::string ligne;
  while (std::getline(journal, ligne)) {
    std::vector<std::string> arguments;
    // Each argument ends with the separator, so "a\037b\037" gives {"a", "b"} with no empty piece
    // at the end. An empty line is a call without arguments.
    std::istringstream morceaux(ligne);
    std::string argument;
    while (std::getline(morceaux, argument, '\037')) arguments.push_back(argument);
    appels.push_back(std::move(arguments));
  }
  return appels;
}

std::vector<std::string> XdgOpenEnregistreur::adresses() const {
  std::vector<std::string> adresses;
  for (const auto& arguments : appels()) {
    // EXPECT_EQ records the failure and goes on, hence the check before front().
    EXPECT_EQ(arguments.size(), 1u);
    if (!arguments.empty()) adresses.push_back(arguments.front());
  }
  return adresses;
}

}  // namespace orvane::test
