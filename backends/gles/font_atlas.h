// The UI font atlas: DejaVu Sans and Sans Bold baked by stb_truetype at a few pixel sizes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "backends/gles/log_sink.h"

namespace zk::gles {

// One glyph as baked: its box relative to the pen on the baseline (pixels at the baked
// size, y down) and its place in the atlas.
struct BakedGlyph {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels at the baked size
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas texture coordinates
  float advance = 0;                      // pixels at the baked size
};

// Where Debian's fonts-dejavu-core puts the fonts.
inline constexpr const char* kDejaVuDirectory = "/usr/share/fonts/truetype/dejavu";
std::string DefaultRegularFontPath();
std::string DefaultBoldFontPath();

class FontAtlas {
 public:
  // Pixel sizes baked; a request is drawn from the nearest size at or above it, scaled.
  static constexpr std::array<float, 4> kBakedSizes{16.0f, 24.0f, 36.0f, 56.0f};

  // Bakes both faces. A missing or unreadable file logs one line naming it and the face
  // falls back to the other file; with neither, the atlas stays empty and text draws nothing.
  bool Load(const std::string& regularPath, const std::string& boldPath, LogSink log = {});
  bool LoadDefault(LogSink log = {}) { return Load(DefaultRegularFontPath(), DefaultBoldFontPath(), std::move(log)); }

  bool IsLoaded() const { return loaded_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // One coverage byte a pixel, rows top to bottom.
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  // A texel that is fully covered, so solid rectangles can share the atlas texture.
  glm::vec2 SolidUv() const { return solidUv_; }

  // The baked size index used for a requested pixel size.
  int SizeIndexFor(float pixelSize) const;
  // The glyph of a code point (or of '?' when it was not baked); null when not loaded.
  const BakedGlyph* Glyph(bool bold, int sizeIndex, char32_t codePoint) const;
  // Distance from the top of a line to its baseline, and the line advance, per pixel of font size.
  float AscentPerPixel(bool bold) const { return face_[bold ? 1 : 0].ascent; }
  float LineHeightPerPixel(bool bold) const { return face_[bold ? 1 : 0].lineHeight; }

 private:
  struct Face {
    float ascent = 0.8f;
    float lineHeight = 1.2f;
    // Per baked size: glyphs for code points 32..126 then 160..255.
    std::array<std::vector<BakedGlyph>, kBakedSizes.size()> glyphs;
  };
  bool BakeFace(const std::vector<std::uint8_t>& font, Face& face, void* packContext);

  bool loaded_ = false;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  glm::vec2 solidUv_{0.0f};
  std::array<Face, 2> face_;
};

}  // namespace zk::gles
