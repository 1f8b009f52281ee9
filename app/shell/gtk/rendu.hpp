#pragma once
// Drawing without a GPU. Where the machine has no GPU render node, GL is
// Mesa's software rasteriser: GTK's GL renderer then takes twice as long to
// show the first frame as its cairo one, and the web view's accelerated
// compositing costs memory and time for nothing. With a GPU both keep their
// defaults.

namespace orvane::shell::gtk {

bool gpu_disponible();

// Before GTK starts: the cairo renderer when there is no GPU, unless the user
// chose a renderer (GSK_RENDERER).
void choisir_rendu_gtk();

}  // namespace orvane::shell::gtk
