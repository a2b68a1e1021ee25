// The story rooms' pictures, sounds and music: walls, floors, signs, props and the rooms' tunes.
#pragma once

#include <string>
#include <vector>

namespace zarnik::assetgen {

// Writes textures/story/*.png and sounds/story/*.wav under `assetsDir`; returns the files written.
std::vector<std::string> WriteStoryArt(const std::string& assetsDir, const std::string& boldFontPath,
                                       const std::string& regularFontPath, unsigned seed);

}  // namespace zarnik::assetgen
