#pragma once
// A recording stand-in for the desktop's default handler: while it lives, an
// executable "xdg-open" first on PATH writes down the arguments of every call.

#include <filesystem>
#include <string>
#include <vector>

#include "support/fichiers.hpp"

namespace orvane::test {

class XdgOpenEnregistreur {
 public:
  XdgOpenEnregistreur();
  ~XdgOpenEnregistreur();
  XdgOpenEnregistreur(const XdgOpenEnregistreur&) = delete;
  XdgOpenEnregistreur& operator=(const XdgOpenEnregistreur&) = delete;

  // Makes the stand-in run this shell text instead of writing down its call.
  void remplacer(const std::string& script);
  // The arguments of each call, in order, once every started stand-in has
  // ended (the default handler is started without waiting).
  std::vector<std::vector<std::string>> appels() const;
  // The one argument of each call (a call with another count fails the test).
  std::vector<std::string> adresses() const;
  const std::filesystem::path& dossier() const { return dossier_; }

 private:
  DossierTemporaire temporaire_;
  std::filesystem::path dossier_;
  std::string ancien_path_;
};

}  // namespace orvane::test
