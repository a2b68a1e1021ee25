// Glyph rendering for the generator through stb_truetype.
#include "font_face.h"

#include <fstream>
#include <iterator>

#include <stb/stb_truetype.h>

namespace zarnik::assetgen {
namespace {

// The font info is kept as raw bytes; the pointer is usable only after Load has sized and filled
// them.
const stbtt_fontinfo* Info(const std::vector<std::uint8_t>& storage) {
  return reinterpret_cast<const stbtt_fontinfo*>(storage.data());
}

}  // namespace

// A file that can't be opened leaves the font loaded before untouched; one that opens but can't be
// parsed clears it.
bool FontFace::Load(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  // stb_truetype doesn't copy the file but keeps a pointer into it, so `bytes_` must stay
  // unchanged while the font is in use.
  bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  info_.assign(sizeof(stbtt_fontinfo), 0);
  auto* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());
  if (bytes_.empty() || stbtt_InitFont(info, bytes_.data(), stbtt_GetFontOffsetForIndex(bytes_.data(), 0)) == 0) {
    bytes_.clear();
    return false;
  }
  return true;
}

float FontFace::Advance(int codePoint, float pixelHeight) const {
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(Info(info_), codePoint, &advance, &bearing);
  // Metrics come in font units; the scale makes ascent to descent span `pixelHeight` pixels.
  return static_cast<float>(advance) * stbtt_ScaleForPixelHeight(Info(info_), pixelHeight);
}

float FontFace::Kerning(int first, int second, float pixelHeight) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(Info(info_), first, second)) *
         stbtt_ScaleForPixelHeight(Info(info_), pixelHeight);
}

// Sums advances plus kerning between neighbours, with none after the last letter; an empty text is
// 0 wide.
float FontFace::TextWidth(const std::string& text, float pixelHeight) const {
  float width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    width += Advance(c, pixelHeight);
    if (i + 1 < text.size()) width += Kerning(c, static_cast<unsigned char>(text[i + 1]), pixelHeight);
  }
  return width;
}

float FontFace::Ascent(float pixelHeight) const {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(Info(info_), &ascent, &descent, &gap);
  return static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(Info(info_), pixelHeight);
}

float FontFace::Descent(float pixelHeight) const {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(Info(info_), &ascent, &descent, &gap);
  // stb gives the descent as a negative number below the baseline; the sign is flipped to return a
  // positive depth.
  return -static_cast<float>(descent) * stbtt_ScaleForPixelHeight(Info(info_), pixelHeight);
}

// The offsets run from the pen position on the baseline to the bitmap's top left corner.
GlyphBitmap FontFace::Render(int codePoint, float pixelHeight) const {
  GlyphBitmap glyph;
  const float scale = stbtt_ScaleForPixelHeight(Info(info_), pixelHeight);
  unsigned char* bitmap = stbtt_GetCodepointBitmap(Info(info_), scale, scale, codePoint, &glyph.width, &glyph.height,
                                                   &glyph.offsetX, &glyph.offsetY);
  // A glyph without pixels, such as a space, has no bitmap; its coverage stays empty and only its
  // advance matters.
  if (bitmap != nullptr) {
    glyph.coverage.assign(bitmap, bitmap + static_cast<std::size_t>(glyph.width) * glyph.height);
    stbtt_FreeBitmap(bitmap, nullptr);
  }
  return glyph;
}

}  // namespace zarnik::assetgen
