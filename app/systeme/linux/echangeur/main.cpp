// orvane-echanger A B: exchanges the two paths atomically and prints
// "swapped", or "failed" when the exchange is refused. Run as root by the
// administrator step of an update, so it does nothing else.
#include <cstdio>

#include "systeme/echange.hpp"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::puts(orvane::systeme::echanger(argv[1], argv[2]) ? "failed" : "swapped");
  return 0;
}
