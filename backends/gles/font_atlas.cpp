// Bakes the UI fonts into one coverage atlas with stb_truetype's packer.
#include "backends/gles/font_atlas.h"

#include <fstream>
#include <iterator>

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

namespace zk::gles {
namespace {

// Turns two font files into a single coverage texture plus per-glyph boxes, and answers glyph
// lookups from it. Load reads both files, then packs the two faces at each baked size through
// BakeFace, doubling the atlas side until everything fits. Readers then pick a size with
// SizeIndexFor and pass that index to Glyph. The glyph tables and the range constants share one
// layout, so a change to a range must be made in baking and lookup alike.
constexpr int kFirstAscii = 32;
constexpr int kAsciiCount = 95;    // 32..126
constexpr int kFirstLatin = 160;
constexpr int kLatinCount = 96;    // 160..255
constexpr int kSolidRows = 4;      // reserved at the bottom of the atlas, fully covered

// False for a file that is absent, empty or not parsable as a font, so the caller's "missing"
// covers all three.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  return !bytes.empty() && stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)) != 0;
}

}  // namespace

std::string DefaultRegularFontPath() { return std::string(kDejaVuDirectory) + "/DejaVuSans.ttf"; }
std::string DefaultBoldFontPath() { return std::string(kDejaVuDirectory) + "/DejaVuSans-Bold.ttf"; }

// Returns false as soon as one size does not fit, leaving the face partly filled; Load then
// retries or keeps loaded_ false.
bool FontAtlas::BakeFace(const std::vector<std::uint8_t>& font, Face& face, void* packContext) {
  auto* context = static_cast<stbtt_pack_context*>(packContext);
  stbtt_fontinfo info;
  stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0));
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  // At a height of one pixel the metrics become factors per pixel of font size. Descent is
  // negative below the baseline: ascent 1900, descent -500 and gap 0 give an ascent of 0.79 and a
  // line height of 1.1.
  const float scale = stbtt_ScaleForPixelHeight(&info, 1.0f);
  face.ascent = static_cast<float>(ascent) * scale;
  // A little air between lines reads better than the font's tight ascent-to-descent.
  face.lineHeight = static_cast<float>(ascent - descent + lineGap) * scale * 1.1f;

  for (std::size_t s = 0; s < kBakedSizes.size(); ++s) {
    std::vector<stbtt_packedchar> packed(kAsciiCount + kLatinCount);
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = kBakedSizes[s];
    ranges[0].first_unicode_codepoint_in_range = kFirstAscii;
    ranges[0].num_chars = kAsciiCount;
    ranges[0].chardata_for_range = packed.data();
    ranges[1].font_size = kBakedSizes[s];
    ranges[1].first_unicode_codepoint_in_range = kFirstLatin;
    ranges[1].num_chars = kLatinCount;
    // Both ranges write into one array, so code point 160 lands at index 95, where Glyph expects
    // it.
    ranges[1].chardata_for_range = packed.data() + kAsciiCount;
    if (stbtt_PackFontRanges(context, font.data(), 0, ranges, 2) == 0) return false;
    auto& glyphs = face.glyphs[s];
    glyphs.resize(packed.size());
    for (std::size_t i = 0; i < packed.size(); ++i) {
      const stbtt_packedchar& p = packed[i];
      BakedGlyph& g = glyphs[i];
      g.x0 = p.xoff;
      g.y0 = p.yoff;
      g.x1 = p.xoff2;
      g.y1 = p.yoff2;
      // Divided by the full atlas size, including the solid rows the packer was never given.
      g.u0 = static_cast<float>(p.x0) / width_;
      g.v0 = static_cast<float>(p.y0) / height_;
      g.u1 = static_cast<float>(p.x1) / width_;
      g.v1 = static_cast<float>(p.y1) / height_;
      g.advance = p.xadvance;
    }
  }
  return true;
}

bool FontAtlas::Load(const std::string& regularPath, const std::string& boldPath, LogSink log) {
  log = SinkOrStderr(std::move(log));
  // Cleared first, so after a failed reload Glyph returns null instead of half-baked entries.
  loaded_ = false;
  std::vector<std::uint8_t> regular;
  std::vector<std::uint8_t> bold;
  const bool haveRegular = ReadFile(regularPath, regular);
  const bool haveBold = ReadFile(boldPath, bold);
  if (!haveRegular && !haveBold) {
    log("font: missing " + regularPath + " and " + boldPath + "; text will not be drawn");
    return false;
  }
  if (!haveRegular) {
    log("font: missing " + regularPath + "; using " + boldPath + " instead");
    regular = bold;
  }
  if (!haveBold) {
    log("font: missing " + boldPath + "; using " + regularPath + " instead");
    bold = regular;
  }

  // Grow the atlas until everything fits; 1024 square holds the default sizes.
  for (int size = 1024; size <= 4096; size *= 2) {
    width_ = size;
    height_ = size;
    pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
    stbtt_pack_context context;
    // The packer sees a shorter atlas, which keeps glyphs out of the solid rows; one pixel of
    // padding separates neighbours.
    if (stbtt_PackBegin(&context, pixels_.data(), width_, height_ - kSolidRows, width_, 1, nullptr) == 0) {
      break;
    }
    stbtt_PackSetOversampling(&context, 1, 1);
    const bool fits = BakeFace(regular, face_[0], &context) && BakeFace(bold, face_[1], &context);
    stbtt_PackEnd(&context);
    if (fits) {
      std::fill(pixels_.end() - static_cast<std::ptrdiff_t>(kSolidRows) * width_, pixels_.end(), 255);
      // The middle of the solid rows: at 1024 it is v = 1022/1024, with covered texels on both
      // sides, so linear filtering still reads full coverage.
      solidUv_ = {2.0f / width_, (height_ - kSolidRows / 2.0f) / height_};
      loaded_ = true;
      return true;
    }
  }
  log("font: the glyphs of " + regularPath + " do not fit in a 4096 pixel atlas; text will not be drawn");
  pixels_.clear();
  width_ = height_ = 0;
  return false;
}

// 20 gives index 1 (24 pixels); anything above 56 gets the last size and must be scaled up.
int FontAtlas::SizeIndexFor(float pixelSize) const {
  for (std::size_t i = 0; i < kBakedSizes.size(); ++i) {
    if (kBakedSizes[i] >= pixelSize) return static_cast<int>(i);
  }
  return static_cast<int>(kBakedSizes.size()) - 1;
}

const BakedGlyph* FontAtlas::Glyph(bool bold, int sizeIndex, char32_t codePoint) const {
  if (!loaded_ || sizeIndex < 0 || sizeIndex >= static_cast<int>(kBakedSizes.size())) return nullptr;
  const auto& glyphs = face_[bold ? 1 : 0].glyphs[static_cast<std::size_t>(sizeIndex)];
  std::size_t index;
  if (codePoint >= kFirstAscii && codePoint < kFirstAscii + kAsciiCount) {
    index = codePoint - kFirstAscii;
  } else if (codePoint >= kFirstLatin && codePoint < kFirstLatin + kLatinCount) {
    // For example 233 gives 95 + 73 = 168.
    index = kAsciiCount + (codePoint - kFirstLatin);
  } else {
    index = '?' - kFirstAscii;
  }
  return &glyphs[index];
}

}  // namespace zk::gles
