// The generated sounds: attacks, hurt and battle cries, hits, pick-ups and the arena music.
#pragma once

#include <string>
#include <vector>

namespace zarnik::assetgen {

// Writes every sound into `soundsDir`; returns the file names written.
std::vector<std::string> WriteSounds(const std::string& soundsDir, unsigned seed);

}  // namespace zarnik::assetgen
