// The first-person models: the player's two hands and the gun, as lit meshes in named parts
// that the view model poses (fingers curl, the slide kicks back, the magazine drops).
#pragma once

#include <string>
#include <vector>

namespace zarnik::assetgen {

// Writes models/hand_right.json, models/hand_left.json and models/gun.json under `assetsDir`;
// returns the files written, relative to it.
std::vector<std::string> WriteModels(const std::string& assetsDir);

}  // namespace zarnik::assetgen
