// Each picture is one repeat: its edges meet the next copy without a seam.
#include "surface_set.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "canvas.h"
#include "random_stream.h"

namespace zarnik::assetgen {

namespace {

// Value noise on a grid of `cells` a side that wraps at the picture's edges, 0..1.
class TilingNoise {
 public:
  TilingNoise(int cells, std::uint64_t seed) : cells_(cells), values_(static_cast<std::size_t>(cells) * cells) {
    RandomStream random(seed);
    for (float& v : values_) v = random.Unit();
  }
  // At (u, v) in [0, 1): smooth between the grid's values.
  float At(float u, float v) const {
    const float x = u * static_cast<float>(cells_), y = v * static_cast<float>(cells_);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - static_cast<float>(x0)), fy = Smooth(y - static_cast<float>(y0));
    const float a = Value(x0, y0), b = Value(x0 + 1, y0), c = Value(x0, y0 + 1), d = Value(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
  }

 private:
  static float Smooth(float t) { return t * t * (3 - 2 * t); }
  float Value(int x, int y) const {
    const int wx = ((x % cells_) + cells_) % cells_, wy = ((y % cells_) + cells_) % cells_;
    return values_[static_cast<std::size_t>(wy) * cells_ + wx];
  }
  int cells_;
  std::vector<float> values_;
};

}  // namespace

std::vector<std::string> WriteSurfaces(const std::string& texturesDir, unsigned seed) {
  std::filesystem::create_directories(texturesDir + "/world");
  std::vector<std::string> written;
  auto save = [&](const Canvas& c, const std::string& name) {
    if (c.SavePng(texturesDir + "/" + name)) written.push_back(name);
  };
  {  // a suspended ceiling: one square tile with its grid line and a speckled face
    Canvas c(128, 128, Hex(0xF2F2EE));
    c.Grain(0.05f, seed + 11);
    c.Rect(0, 0, 128, 4, Hex(0xB8BCC0));
    c.Rect(0, 0, 4, 128, Hex(0xB8BCC0));
    c.Rect(4, 4, 124, 2, Hex(0xFFFFFF, 0.6f));
    save(c, "world/ceiling_tiles.png");
  }
  {  // a lift's ceiling: a grille of slots over a light panel
    Canvas c(128, 128, Hex(0xE8ECE8));
    for (int i = 0; i < 4; ++i) c.RoundRect(8.0f + 30.0f * static_cast<float>(i), 10, 22, 108, 6, Hex(0x5A6260));
    c.Rect(0, 0, 128, 3, Hex(0xA0A8A4));
    c.Rect(0, 0, 3, 128, Hex(0xA0A8A4));
    save(c, "world/grille.png");
  }
  {  // crate planks with their seams and a nail at each end
    Canvas c(128, 128, Hex(0xD8D2C8));
    c.Grain(0.08f, seed + 23);
    for (int i = 0; i < 4; ++i) {
      const float y = 32.0f * static_cast<float>(i);
      c.Rect(0, y, 128, 3, Hex(0x8A8478));
      c.Circle(10, y + 16, 2.5f, Hex(0x6A665E));
      c.Circle(118, y + 16, 2.5f, Hex(0x6A665E));
    }
    c.Rect(0, 0, 4, 128, Hex(0x8A8478));
    save(c, "world/planks.png");
  }
  {  // a sky's clouds: white puffs whose clear parts let the sky's colours through
    constexpr int kSide = 256;
    Canvas c(kSide, kSide);
    const TilingNoise coarse(4, seed + 31), middle(8, seed + 37), fine(16, seed + 41), grain(32, seed + 43);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const float u = static_cast<float>(x) / kSide, v = static_cast<float>(y) / kSide;
        const float n = 0.5f * coarse.At(u, v) + 0.27f * middle.At(u, v) + 0.15f * fine.At(u, v) + 0.08f * grain.At(u, v);
        const float cover = std::clamp((n - 0.48f) / 0.3f, 0.0f, 1.0f);
        // Lit from above: the thick middles are a little greyer underneath.
        const float shade = 1.0f - 0.25f * cover;
        c.SetPixel(x, y, {shade, shade, std::min(shade + 0.04f, 1.0f), cover * 0.9f});
      }
    save(c, "world/sky_clouds.png");
  }
  {  // the lounge's ceiling: dark acoustic coffers, each with a round downlight
    Canvas c(128, 128, Hex(0x2A2438));
    c.Grain(0.06f, seed + 47);
    c.Rect(0, 0, 128, 6, Hex(0x17131F));
    c.Rect(0, 0, 6, 128, Hex(0x17131F));
    c.RoundRect(14, 14, 106, 106, 8, Hex(0x342C46));
    c.Circle(67, 67, 17, Hex(0x8A7A5A));
    c.Circle(67, 67, 12, Hex(0xFFF1C8));
    save(c, "world/lounge_ceiling.png");
  }
  return written;
}

}  // namespace zarnik::assetgen
