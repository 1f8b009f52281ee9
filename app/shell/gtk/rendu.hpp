#pragma once
// Drawing without a GPU. Where the machine has no GPU render node, every GL
// path is Mesa's software rasteriser: GTK's GL renderer then takes twice as
// long to show the first frame as its cairo one, the web view's accelerated
// compositing costs memory and time for nothing, and merely probing GL (GTK
// when it opens the display, the engine when it looks for a buffer device)
// loads Mesa and LLVM into the program. With a GPU everything keeps its
// defaults.

#include <webkit/webkit.h>

namespace orvane::shell::gtk {

// Before GTK starts. Without a GPU: GTK draws with cairo and never probes GL,
// unless the user chose for GTK (GSK_RENDERER, GDK_DEBUG); the engine draws
// without DMA-BUF buffers, unless the user set that too. Processes the
// program starts inherit the same choice, the right one on this machine.
void choisir_rendu();

// A web view's settings: no accelerated compositing without a GPU.
void regler_acceleration(WebKitSettings* reglages);

}  // namespace orvane::shell::gtk
