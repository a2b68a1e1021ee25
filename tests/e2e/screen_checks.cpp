// Screenshot measures: loops over a clipped region.
#include "screen_checks.h"

#include <algorithm>
#include <cstdlib>

namespace zk::e2e {

namespace {
// Sums whatever fn returns over the part of the region that lies inside the image. A yes/no test
// adds 0 or 1 per pixel and so counts matches, while a number adds its value. A region that is
// empty, inverted or wholly outside the image gives 0.
template <class Fn>
long long Count(const zk::gles::RgbaImage& image, Region r, Fn&& fn) {
  long long n = 0;
  for (int y = std::max(r.y0, 0); y < std::min(r.y1, image.height); ++y)
    for (int x = std::max(r.x0, 0); x < std::min(r.x1, image.width); ++x) {
      // Pixels are stored row by row, four bytes each. Widening y first keeps the index arithmetic
      // out of int range limits. The fourth byte is never passed on.
      const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
      n += fn(p[0], p[1], p[2]);
    }
  return n;
}
// Applies the same clipping as the sums, so a share is taken over the pixels really visited.
long long Area(const zk::gles::RgbaImage& image, Region r) {
  return Count(image, r, [](int, int, int) { return 1; });
}
}  // namespace

Region Whole(const zk::gles::RgbaImage& image) { return {0, 0, image.width, image.height}; }

int LightPixels(const zk::gles::RgbaImage& image, Region r) {
  return static_cast<int>(Count(image, r, [](int red, int g, int b) { return red > 200 && g > 200 && b > 200; }));
}

double DarkRedShare(const zk::gles::RgbaImage& image, Region r) {
  const long long n = Count(image, r, [](int red, int g, int b) { return red < 140 && red >= g + 20 && red >= b + 20; });
  // The floor of 1 makes an empty region yield 0 instead of dividing by zero.
  return static_cast<double>(n) / static_cast<double>(std::max(Area(image, r), 1LL));
}

double MeanLuminance(const zk::gles::RgbaImage& image, Region r) {
  // Sum of luminance scaled by 1000 to stay in integers.
  const long long sum = Count(image, r, [](int red, int g, int b) { return 299 * red + 587 * g + 114 * b; });
  // The weights add up to 1000, so a white pixel contributes 255000 and comes out as 255.
  return static_cast<double>(sum) / 1000.0 / static_cast<double>(std::max(Area(image, r), 1LL));
}

double MeanChannel(const zk::gles::RgbaImage& image, Region r, int channel) {
  // Any channel other than 0 or 1 reads blue.
  const long long sum = Count(image, r, [channel](int red, int g, int b) { return channel == 0 ? red : channel == 1 ? g : b; });
  return static_cast<double>(sum) / static_cast<double>(std::max(Area(image, r), 1LL));
}

double ShareNear(const zk::gles::RgbaImage& image, Region r, unsigned rgb, int tolerance) {
  const int wr = (rgb >> 16) & 0xFF, wg = (rgb >> 8) & 0xFF, wb = rgb & 0xFF;
  const long long n = Count(image, r, [&](int red, int g, int b) {
    return std::abs(red - wr) <= tolerance && std::abs(g - wg) <= tolerance && std::abs(b - wb) <= tolerance;
  });
  return static_cast<double>(n) / static_cast<double>(std::max(Area(image, r), 1LL));
}

}  // namespace zk::e2e
