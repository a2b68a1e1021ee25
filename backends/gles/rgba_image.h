// An 8-bit RGBA picture in memory, with PNG loading and writing (screenshots, textures).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zk::gles {

struct RgbaImage {
  int width = 0;                      // pixels
  int height = 0;                     // pixels
  std::vector<std::uint8_t> pixels;   // rows top to bottom, 4 bytes a pixel

  bool IsEmpty() const { return width <= 0 || height <= 0; }
  // The pixel at (x, y) as 0xRRGGBBAA; x, y must be inside.
  std::uint32_t PixelAt(int x, int y) const;
};

// Loads any picture stb_image reads (PNG, JPEG, ...) as RGBA; `error` says why on failure.
bool LoadRgbaImage(const std::string& path, RgbaImage& image, std::string* error = nullptr);

// Decodes a picture held in memory (a downloaded PNG); pictures wider or higher than
// `maxSide` pixels are refused before any pixel is decoded.
bool DecodeRgbaImage(const std::string& bytes, RgbaImage& image, std::string* error = nullptr, int maxSide = 4096);

// Writes a PNG; false when the file cannot be written.
bool WritePng(const std::string& path, const RgbaImage& image);

// The picture shown for a missing texture: magenta and white squares of `cell` pixels.
RgbaImage MissingTextureChecker(int size = 64, int cell = 8);

// Reverses the row order in place (GL reads pixels bottom row first).
void FlipRows(RgbaImage& image);

}  // namespace zk::gles
