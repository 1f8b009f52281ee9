#pragma once

#include <condition_variable>
#include <mutex>

#include "shell/shell.hpp"
#include "url/url.hpp"

namespace orvane::programme {

// Whether the one-time welcome page is (or is about to be) on screen, so that
// the update question waits until the member has continued. The start page
// without a requested page leads either to the welcome or to the site; once
// a page other than these two loads, the welcome is over for this run.
// Managed state: pages are noted on the main thread, a worker waits.
class Accueil {
 public:
  void noter_page(const url::Url& page);
  // Returns once no welcome page stands in the way.
  void attendre_son_depart();

 private:
  std::mutex verrou_;
  std::condition_variable change_;
  bool passe_ = false;
};

}  // namespace orvane::programme
