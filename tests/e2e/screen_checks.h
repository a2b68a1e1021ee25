// What a person sees in a screenshot, measured loosely: bright text pixels, dark red panels,
// the brightness of a region, the colour at a point.
#pragma once

#include <string>

#include "backends/gles/rgba_image.h"

namespace zk::e2e {

struct Region {
  int x0, y0, x1, y1;  // pixels, [x0, x1) x [y0, y1), origin top-left
};

// Pixels of light text: every channel above 200.
int LightPixels(const zk::gles::RgbaImage& image, Region r);
// The share of pixels that are dark and red: red leads green and blue by 20 or more, red under 140.
double DarkRedShare(const zk::gles::RgbaImage& image, Region r);
// Mean luminance, 0..255.
double MeanLuminance(const zk::gles::RgbaImage& image, Region r);
// Mean of one channel (0 red, 1 green, 2 blue), 0..255.
double MeanChannel(const zk::gles::RgbaImage& image, Region r, int channel);
// The share of pixels close to `rgb` (0xRRGGBB) within `tolerance` per channel.
double ShareNear(const zk::gles::RgbaImage& image, Region r, unsigned rgb, int tolerance);
// The whole picture as a region.
Region Whole(const zk::gles::RgbaImage& image);

}  // namespace zk::e2e
