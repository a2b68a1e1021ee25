// The generated pictures: ads in two frames, kits, HUD icons, effects and world textures.
#pragma once

#include <string>
#include <vector>

namespace zarnik::assetgen {

// Writes every picture under `texturesDir` (ads/, ui/, fx/, kits/, world/); returns the
// files written, relative to `texturesDir`. Missing fonts make text-less pictures.
std::vector<std::string> WritePictures(const std::string& texturesDir, const std::string& boldFontPath,
                                       const std::string& regularFontPath, unsigned seed);

}  // namespace zarnik::assetgen
