#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "maj/erreur.hpp"
#include "maj/mise_a_jour.hpp"

namespace orvane::maj {

// Each received chunk's length and the announced total, if any.
using RappelMorceau = std::function<void(std::size_t longueur, std::optional<std::uint64_t> total)>;
using RappelFin = std::function<void()>;

// Downloads the update into memory and returns it only once its signature
// has been verified against the actualiseur's key.
Resultat<std::vector<unsigned char>> telecharger(const MiseAJour& mise_a_jour, const Actualiseur& actualiseur,
                                                 const RappelMorceau& morceau, const RappelFin& fin);

}  // namespace orvane::maj
