// Shapes are filled from signed distances with a one-pixel soft edge; polygons are supersampled.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <stb/stb_image_write.h>

#include "random_stream.h"

namespace zarnik::assetgen {
namespace {

// Keeps a picture as a row-major array of float pixels with straight (not premultiplied) alpha and
// draws by painting over what is already there, so the order of calls decides what lies on top.
// Most shapes hand a distance function to FillDistance, which turns distance into coverage;
// polygons count sample hits and text uses glyph coverage. All three end in Blend, which clips and
// mixes one pixel. SetPixel, Fill and Grain change pixels directly. Values stay floats until
// SavePng rounds them to bytes.
constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Negative inside, zero on the edge, positive outside, in pixels. With half-sizes 10 and radius 4,
// a point 12 right of the centre has qx 6 and qy -6, giving 6 + 0 - 4 = 2 pixels outside; the
// centre gives -10.
float RoundBoxDistance(float px, float py, float cx, float cy, float hw, float hh, float radius) {
  // A radius beyond the shorter half-size would push the corner circles' centres past the middle
  // of the box.
  radius = std::min(radius, std::min(hw, hh));
  const float qx = std::fabs(px - cx) - hw + radius;
  const float qy = std::fabs(py - cy) - hh + radius;
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Even-odd rule: each edge crossed to the right of the point flips the answer, so doubly covered
// areas of a self-crossing outline stay empty. The last point joins the first.
bool InsidePolygon(const std::vector<Point>& points, float x, float y) {
  bool inside = false;
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const Point& a = points[i];
    const Point& b = points[j];
    // The first test is half-open, so a vertex shared by two edges is not counted twice, and it
    // rejects horizontal edges before the division by b.y - a.y.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

}  // namespace

Color Hex(unsigned rgb, float alpha) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// Alpha is mixed too, and t is not clamped here; the gradients clamp it before calling.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Canvas::Canvas(int width, int height, Color fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

void Canvas::SetPixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = color;
}

// Source-over blending. Half-opaque white over opaque black gives outA 1 and channels of 0.5. Over
// a fully transparent pixel the result is exactly the source colour, because the division by outA
// removes the hidden colour's influence and leaves no dark fringe.
void Canvas::Blend(int x, int y, Color color, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const float a = Clamp01(color.a * coverage);
  if (a <= 0) return;
  Color& d = pixels_[static_cast<std::size_t>(y) * width_ + x];
  const float outA = a + d.a * (1 - a);
  if (outA <= 0) return;
  d.r = (color.r * a + d.r * d.a * (1 - a)) / outA;
  d.g = (color.g * a + d.g * d.a * (1 - a)) / outA;
  d.b = (color.b * a + d.b * d.a * (1 - a)) / outA;
  d.a = outA;
}

// The distance must be in pixels, since coverage is 0.5 - d: full at d = -0.5, half on the edge,
// none at 0.5. The template is defined here, so its callers must be in this file too.
template <typename Distance>
void Canvas::FillDistance(float x0, float y0, float x1, float y1, Color color, Distance distance) {
  // One extra pixel on each side keeps the soft edge from being cut off; the limits then clip to
  // the canvas.
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  const int ix1 = std::min(width_ - 1, static_cast<int>(std::ceil(x1)) + 1);
  const int iy1 = std::min(height_ - 1, static_cast<int>(std::ceil(y1)) + 1);
  for (int y = iy0; y <= iy1; ++y) {
    for (int x = ix0; x <= ix1; ++x) {
      const float d = distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      Blend(x, y, color, Clamp01(0.5f - d));
    }
  }
}

void Canvas::Fill(Color color) { std::fill(pixels_.begin(), pixels_.end(), color); }

// Covers the whole canvas: rows above `top` get `from`, rows below `bottom` get `to`. The span is
// at least 1, which avoids dividing by zero.
void Canvas::VerticalGradient(float top, float bottom, Color from, Color to) {
  for (int y = 0; y < height_; ++y) {
    const float t = Clamp01((static_cast<float>(y) - top) / std::max(1.0f, bottom - top));
    const Color c = Mix(from, to, t);
    for (int x = 0; x < width_; ++x) Blend(x, y, c, 1);
  }
}

void Canvas::HorizontalStripes(float period, float duty, Color color, float slant) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // fmod keeps the sign of its input, so 10000 whole periods are added to keep the phase
      // positive under a negative slant. With period 8, duty 0.25 and no slant, rows 0 and 1 of
      // every 8 are painted.
      const float phase = std::fmod(static_cast<float>(y) + static_cast<float>(x) * slant + 10000 * period, period) / period;
      if (phase < duty) Blend(x, y, color, 1);
    }
  }
}

void Canvas::Checker(float cell, Color color) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if ((static_cast<int>(static_cast<float>(x) / cell) + static_cast<int>(static_cast<float>(y) / cell)) % 2 == 0) {
        Blend(x, y, color, 1);
      }
    }
  }
}

// One random value per pixel shifts all three channels alike, changing brightness rather than
// tint. Alpha is left alone, and shapes drawn afterwards carry no grain.
void Canvas::Grain(float amount, unsigned seed) {
  RandomStream random(seed);
  for (Color& c : pixels_) {
    const float n = random.Signed() * amount;
    c.r = Clamp01(c.r + n);
    c.g = Clamp01(c.g + n);
    c.b = Clamp01(c.b + n);
  }
}

// Whole-number coordinates give crisp sides: the pixel centres next to the edge lie 0.5 inside or
// outside, so coverage is 1 or 0.
void Canvas::Rect(float x, float y, float w, float h, Color color) { RoundRect(x, y, w, h, 0, color); }

void Canvas::RoundRect(float x, float y, float w, float h, float radius, Color color) {
  const float cx = x + w / 2, cy = y + h / 2;
  FillDistance(x, y, x + w, y + h, color,
               [=](float px, float py) { return RoundBoxDistance(px, py, cx, cy, w / 2, h / 2, radius); });
}

void Canvas::RoundRectOutline(float x, float y, float w, float h, float radius, float thickness, Color color) {
  const float cx = x + w / 2, cy = y + h / 2;
  FillDistance(x, y, x + w, y + h, color, [=](float px, float py) {
    const float d = RoundBoxDistance(px, py, cx, cy, w / 2, h / 2, radius);
    // Keeps the band from the edge to `thickness` inward, so the outline never widens the box. For
    // thickness 8, d = -4 gives -4 (painted) and d = -10 gives 2 (empty).
    return std::max(d, -d - thickness);
  });
}

// Has its own loop because the colour changes by row, which FillDistance's single colour cannot
// express. `h` must not be zero, as the row's position is divided by it.
void Canvas::RoundRectGradient(float x, float y, float w, float h, float radius, Color top, Color bottom) {
  const float cx = x + w / 2, cy = y + h / 2;
  const int iy0 = std::max(0, static_cast<int>(y) - 1);
  const int iy1 = std::min(height_ - 1, static_cast<int>(y + h) + 1);
  const int ix0 = std::max(0, static_cast<int>(x) - 1);
  const int ix1 = std::min(width_ - 1, static_cast<int>(x + w) + 1);
  for (int py = iy0; py <= iy1; ++py) {
    const Color c = Mix(top, bottom, Clamp01((static_cast<float>(py) - y) / h));
    for (int px = ix0; px <= ix1; ++px) {
      const float d = RoundBoxDistance(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f, cx, cy, w / 2, h / 2, radius);
      Blend(px, py, c, Clamp01(0.5f - d));
    }
  }
}

void Canvas::Circle(float cx, float cy, float radius, Color color) {
  FillDistance(cx - radius, cy - radius, cx + radius, cy + radius, color,
               [=](float px, float py) { return std::hypot(px - cx, py - cy) - radius; });
}

// The stroke straddles the radius: radius 26 and thickness 2.5 paint from 24.75 to 27.25.
void Canvas::Ring(float cx, float cy, float radius, float thickness, Color color) {
  const float outer = radius + thickness / 2;
  FillDistance(cx - outer, cy - outer, cx + outer, cy + outer, color,
               [=](float px, float py) { return std::fabs(std::hypot(px - cx, py - cy) - radius) - thickness / 2; });
}

void Canvas::Line(float x0, float y0, float x1, float y1, float thickness, Color color) {
  const float half = thickness / 2;
  FillDistance(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half, color,
               [=](float px, float py) {
                 const float dx = x1 - x0, dy = y1 - y0;
                 // The floor prevents 0/0 when both ends coincide; the line then becomes a dot.
                 const float length2 = std::max(dx * dx + dy * dy, 1e-6f);
                 // Clamping to the segment gives round caps that reach half the thickness past
                 // each end.
                 const float t = Clamp01(((px - x0) * dx + (py - y0) * dy) / length2);
                 return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) - half;
               });
}

void Canvas::Polygon(const std::vector<Point>& points, Color color) {
  if (points.size() < 3) return;
  float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (const Point& p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const int x0 = std::max(0, static_cast<int>(minX)), x1 = std::min(width_ - 1, static_cast<int>(maxX) + 1);
  const int y0 = std::max(0, static_cast<int>(minY)), y1 = std::min(height_ - 1, static_cast<int>(maxY) + 1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      int hits = 0;
      // Sixteen samples per pixel, at offsets 0.125, 0.375, 0.625 and 0.875 each way; 8 hits give
      // half coverage.
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          if (InsidePolygon(points, static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4,
                            static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4)) {
            ++hits;
          }
        }
      }
      if (hits > 0) Blend(x, y, color, static_cast<float>(hits) / 16.0f);
    }
  }
}

void Canvas::Star(float cx, float cy, float outer, float inner, int points, float turn, Color color) {
  std::vector<Point> outline;
  for (int i = 0; i < points * 2; ++i) {
    // Tips and notches alternate, so 5 points make 10 vertices 36 degrees apart. Subtracting a
    // quarter turn puts the first tip straight up, and a positive `turn` (radians) goes clockwise
    // because y points down.
    const float angle = turn + static_cast<float>(i) * kPi / static_cast<float>(points) - kPi / 2;
    const float r = i % 2 == 0 ? outer : inner;
    outline.push_back({cx + std::cos(angle) * r, cy + std::sin(angle) * r});
  }
  Polygon(outline, color);
}

// The curve spans -16 to 16 across, so `size` is the full width. `cy` is the curve's origin, not
// its middle: at size 64 the bottom tip lies 34 pixels below it. Subtracting y flips the curve,
// whose y points up.
void Canvas::Heart(float cx, float cy, float size, Color color) {
  std::vector<Point> outline;
  for (int i = 0; i < 96; ++i) {
    const float t = static_cast<float>(i) / 96.0f * 2 * kPi;
    const float x = 16 * std::pow(std::sin(t), 3.0f);
    const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    outline.push_back({cx + x * size / 32.0f, cy - y * size / 32.0f});
  }
  Polygon(outline, color);
}

// Each byte is taken as one character code, so a multi-byte UTF-8 character would be drawn as
// several glyphs.
void Canvas::DrawGlyphs(const FontFace& font, const std::string& text, float x, float y, float size, Color color,
                        float dx, float dy) {
  float pen = x;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const GlyphBitmap glyph = font.Render(c, size);
    // Only the drawn position is rounded; the pen keeps its fraction, so errors do not add up
    // along the line.
    const int left = static_cast<int>(std::lround(pen + dx)) + glyph.offsetX;
    const int top = static_cast<int>(std::lround(y + dy)) + glyph.offsetY;
    for (int gy = 0; gy < glyph.height; ++gy) {
      for (int gx = 0; gx < glyph.width; ++gx) {
        const std::uint8_t cover = glyph.coverage[static_cast<std::size_t>(gy) * glyph.width + gx];
        if (cover > 0) Blend(left + gx, top + gy, color, static_cast<float>(cover) / 255.0f);
      }
    }
    pen += font.Advance(c, size);
    if (i + 1 < text.size()) pen += font.Kerning(c, static_cast<unsigned char>(text[i + 1]), size);
  }
}

float Canvas::Text(const FontFace& font, const std::string& text, float x, float y, TextOptions options) {
  if (!font.IsLoaded()) return 0;
  float size = options.size;
  // Shrinks in 5% steps, 44 to 41.8 and so on, counting the outline on both sides but not the
  // shadow. It stops once the size is 6 or less, so very long text can still overrun.
  if (options.maxWidth > 0) {
    while (size > 6 && font.TextWidth(text, size) + 2 * options.outline > options.maxWidth) size *= 0.95f;
  }
  const float width = font.TextWidth(text, size);
  float left = x;
  if (options.align == Align::Center) left = x - width / 2;
  if (options.align == Align::Right) left = x - width;
  // Shadow, outline and letters must be drawn in this order, as each covers the one before.
  if (options.shadow > 0) {
    DrawGlyphs(font, text, left, y, size, options.shadowColor, options.shadow, options.shadow);
  }
  if (options.outline > 0) {
    // A ring of offset copies makes a cheap stroke around each letter.
    const int steps = 16;
    // Radii go up in whole pixels: an outline of 1.5 draws only radius 1, and one below 1 draws
    // nothing. Copies overlap, so a translucent outline colour builds up.
    for (float r = 1; r <= options.outline; r += 1) {
      for (int i = 0; i < steps; ++i) {
        const float angle = static_cast<float>(i) * 2 * kPi / steps;
        DrawGlyphs(font, text, left, y, size, options.outlineColor, std::cos(angle) * r, std::sin(angle) * r);
      }
    }
  }
  DrawGlyphs(font, text, left, y, size, options.color, 0, 0);
  return size;
}

// The size is settled first because the baseline depends on it: size 100 centred on 200 puts the
// baseline at 236.5. Clearing maxWidth keeps Text from fitting it again.
float Canvas::TextCentered(const FontFace& font, const std::string& text, float x, float centerY, TextOptions options) {
  if (!font.IsLoaded()) return 0;
  float size = options.size;
  if (options.maxWidth > 0) {
    while (size > 6 && font.TextWidth(text, size) + 2 * options.outline > options.maxWidth) size *= 0.95f;
  }
  options.size = size;
  options.maxWidth = 0;
  // Capital letters fill about 0.73 of the pixel height in DejaVu; centre on them.
  const float capHeight = size * 0.73f;
  return Text(font, text, x, centerY + capHeight / 2, options);
}

// PNG also stores straight alpha, so channels are only clamped and rounded. Returns false when the
// write fails.
bool Canvas::SavePng(const std::string& path) const {
  std::vector<std::uint8_t> bytes(pixels_.size() * 4);
  for (std::size_t i = 0; i < pixels_.size(); ++i) {
    const Color& c = pixels_[i];
    bytes[i * 4 + 0] = static_cast<std::uint8_t>(std::lround(Clamp01(c.r) * 255));
    bytes[i * 4 + 1] = static_cast<std::uint8_t>(std::lround(Clamp01(c.g) * 255));
    bytes[i * 4 + 2] = static_cast<std::uint8_t>(std::lround(Clamp01(c.b) * 255));
    bytes[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(Clamp01(c.a) * 255));
  }
  // This is a global of the stb library, so it also holds for later PNG writes in the process.
  stbi_write_png_compression_level = 9;
  return stbi_write_png(path.c_str(), width_, height_, 4, bytes.data(), width_ * 4) != 0;
}

}  // namespace zarnik::assetgen
