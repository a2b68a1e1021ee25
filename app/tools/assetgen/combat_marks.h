// The pictures of the fight's feedback: hit markers, the mark that points at a wound, the muzzle
// flash and the sparks where a blow lands.
#pragma once

#include <string>
#include <vector>

namespace zarnik::assetgen {

// Writes hud/hit.png, hud/hit_kill.png, hud/hit_double.png, hud/hurt.png, hud/bites.png,
// fx/muzzle.png and fx/spark.png under `texturesDir`; returns the files written, relative to it.
std::vector<std::string> WriteCombatMarks(const std::string& texturesDir, const std::string& boldFontPath);

}  // namespace zarnik::assetgen
