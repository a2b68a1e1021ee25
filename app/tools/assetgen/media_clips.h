// The videos of the raw media folder: the main menu's background and the streamer's outbursts.
#pragma once

#include <string>
#include <vector>

namespace zarnik::assetgen {

// Writes "Quirbo_01 (1).mp4" and "Angery_1 (1).mp4" … "Angery_5 (1).mp4" under `mediaDir`;
// returns the names written (an encoder failure is reported on stderr and the file skipped).
// With `previewDir`, a PNG of each clip's first and middle frame is written there too.
std::vector<std::string> WriteVideos(const std::string& mediaDir, const std::string& boldFontPath, unsigned seed,
                                     const std::string& previewDir = {});

}  // namespace zarnik::assetgen
