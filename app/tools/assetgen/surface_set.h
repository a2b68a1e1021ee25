// Pictures for the rooms' surfaces that repeat by world units: ceiling tiles, a lift's grille,
// crate planks. Light and nearly grey, so that each room's own colour tints them.
#pragma once

#include <string>
#include <vector>

namespace zarnik::assetgen {

// Writes world/ceiling_tiles.png, world/grille.png and world/planks.png under `texturesDir`;
// returns the files written, relative to it.
std::vector<std::string> WriteSurfaces(const std::string& texturesDir, unsigned seed);

}  // namespace zarnik::assetgen
