// A TrueType face for writing text into generated pictures (stb_truetype).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zarnik::assetgen {

// One glyph's coverage bitmap and where it sits relative to the pen on the baseline.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int offsetX = 0;  // pixels from the pen
  int offsetY = 0;  // pixels from the baseline, negative above it
  std::vector<std::uint8_t> coverage;
};

class FontFace {
 public:
  FontFace() = default;
  // The parsed font points into its own bytes, so a copy would dangle.
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // False when the file is missing or not a font.
  bool Load(const std::string& path);
  bool IsLoaded() const { return !bytes_.empty(); }

  // The advance width of `text` at `pixelHeight`; pixels.
  float TextWidth(const std::string& text, float pixelHeight) const;
  // Distance from the top of the text to the baseline at `pixelHeight`; pixels.
  float Ascent(float pixelHeight) const;
  float Descent(float pixelHeight) const;  // below the baseline, positive
  GlyphBitmap Render(int codePoint, float pixelHeight) const;
  float Advance(int codePoint, float pixelHeight) const;
  float Kerning(int first, int second, float pixelHeight) const;

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint8_t> info_;  // stbtt_fontinfo, kept opaque here
};

}  // namespace zarnik::assetgen
