#pragma once
// Commands on the page that keys give on top of the menu bar: find in page
// (Ctrl+F, then F3 or Ctrl+G and with Shift to go back) and print (Ctrl+P).
// Application accelerators: the keys never reach the page, and nothing here
// is reachable from a page's scripts.

namespace orvane::shell::gtk {

class ApplicationGtk;

void installer_commandes_page(ApplicationGtk& application);

}  // namespace orvane::shell::gtk
