// The main menu's music: a cheeky, bouncing loop in C major.
#pragma once

#include <string>

namespace zarnik::assetgen {

// Writes music_menu.ogg under `soundsDir`; false when it cannot be written.
bool WriteMenuMusic(const std::string& soundsDir, unsigned seed);

}  // namespace zarnik::assetgen
