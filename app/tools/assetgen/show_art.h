// The streamer show's pictures and sounds: creatures, the streamer, the room and its interface.
#pragma once

#include <string>
#include <vector>

namespace zarnik::assetgen {

// Writes textures/show/*.png and sounds/show/*.wav under `assetsDir`; returns the files
// written, relative to it.
std::vector<std::string> WriteShowArt(const std::string& assetsDir, const std::string& boldFontPath, unsigned seed);

}  // namespace zarnik::assetgen
