// The boss fight's pictures: Libre in two frames, its force effect, the arena's tiles and banner.
#pragma once

#include <string>
#include <vector>

namespace zarnik::assetgen {

// Writes the pictures under `texturesDir`/boss/; returns the files written, relative to it.
std::vector<std::string> WriteBossPictures(const std::string& texturesDir, const std::string& boldFontPath,
                                           unsigned seed);

}  // namespace zarnik::assetgen
