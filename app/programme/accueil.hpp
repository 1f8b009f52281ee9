#pragma once

#include <functional>
#include <vector>

#include "shell/shell.hpp"
#include "url/url.hpp"

namespace orvane::programme {

// Whether the one-time welcome page is (or is about to be) on screen, so that
// the update question waits until the member has continued. The start page
// without a requested page leads either to the welcome or to the site; once
// a page other than these two loads, the welcome is over for this run.
// Lives on the main thread: pages are noted as they load, and what
// waits for the welcome to be over runs then.
class Accueil {
 public:
  void noter_page(const url::Url& page);
  // Runs `suite` once no welcome page stands in the way: at once, or when the
  // page that ends it is noted.
  void apres_son_depart(std::function<void()> suite);

 private:
  bool passe_ = false;
  std::vector<std::function<void()>> en_attente_;
};

}  // namespace orvane::programme
