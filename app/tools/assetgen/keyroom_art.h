// The pictures and sounds of the key room of fake downloads and of the hall before the boss.
#pragma once

#include <string>
#include <vector>

namespace zarnik::assetgen {

// Writes textures/keyroom/, textures/hall/, sounds/keyroom/ and sounds/hall/ under `assetsDir`;
// returns the files written, relative to it.
std::vector<std::string> WriteKeyroomArt(const std::string& assetsDir, const std::string& boldFontPath,
                                         const std::string& regularFontPath, unsigned seed);

}  // namespace zarnik::assetgen
