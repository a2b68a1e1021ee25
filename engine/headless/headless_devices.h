// Headless devices: the World's fallback devices (engine/core/default_devices.h) with what
// they need to read an MP4 file's length and write a PNG.
#pragma once

#include <string>

#include "engine/core/default_devices.h"
#include "engine/core/devices.h"

namespace zk::engine {

// The length in seconds that an MP4 file's movie header gives, or a negative number when the
// file is missing or is no MP4 file.
double Mp4Length(const std::string& path);

// Writes an RGBA picture as PNG; false on failure.
bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba);

}  // namespace zk::engine
