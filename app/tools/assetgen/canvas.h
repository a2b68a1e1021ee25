// An RGBA drawing surface for the generated pictures: anti-aliased shapes, gradients and text.
#pragma once

#include <string>
#include <vector>

#include "font_face.h"

namespace zarnik::assetgen {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;  // 0..1
};

// From 0xRRGGBB, with an optional alpha.
Color Hex(unsigned rgb, float alpha = 1.0f);
Color Mix(Color a, Color b, float t);

struct Point {
  float x = 0, y = 0;  // pixels, y down
};

enum class Align { Left, Center, Right };

struct TextOptions {
  float size = 32;            // pixel height
  Color color = Hex(0xFFFFFF);
  Align align = Align::Center;
  float outline = 0;          // pixels of outline around the letters
  Color outlineColor = Hex(0x000000);
  float shadow = 0;           // pixels of drop shadow down and right
  Color shadowColor = Hex(0x000000, 0.6f);
  float maxWidth = 0;         // shrink the size until the text fits; 0 for no limit
};

class Canvas {
 public:
  Canvas(int width, int height, Color fill = Hex(0x000000, 0.0f));

  int Width() const { return width_; }
  int Height() const { return height_; }
  Color At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

  void Fill(Color color);
  // Sets one pixel, replacing what was there (for pictures worked out pixel by pixel).
  void SetPixel(int x, int y, Color color);
  void VerticalGradient(float top, float bottom, Color from, Color to);
  void HorizontalStripes(float period, float duty, Color color, float slant = 0);
  void Checker(float cell, Color color);
  // Adds per-pixel grain of +-amount, the same pattern for the same seed.
  void Grain(float amount, unsigned seed);

  void Rect(float x, float y, float w, float h, Color color);
  void RoundRect(float x, float y, float w, float h, float radius, Color color);
  void RoundRectOutline(float x, float y, float w, float h, float radius, float thickness, Color color);
  void RoundRectGradient(float x, float y, float w, float h, float radius, Color top, Color bottom);
  void Circle(float cx, float cy, float radius, Color color);
  void Ring(float cx, float cy, float radius, float thickness, Color color);
  void Line(float x0, float y0, float x1, float y1, float thickness, Color color);
  void Polygon(const std::vector<Point>& points, Color color);
  void Star(float cx, float cy, float outer, float inner, int points, float turn, Color color);
  void Heart(float cx, float cy, float size, Color color);

  // Writes `text` with its baseline at `y`; x is the left, centre or right per align.
  // Returns the size used (smaller than asked when maxWidth forced it).
  float Text(const FontFace& font, const std::string& text, float x, float y, TextOptions options);
  // Writes `text` vertically centred on `centerY`.
  float TextCentered(const FontFace& font, const std::string& text, float x, float centerY, TextOptions options);

  bool SavePng(const std::string& path) const;

 private:
  void Blend(int x, int y, Color color, float coverage);
  template <typename Distance>
  void FillDistance(float x0, float y0, float x1, float y1, Color color, Distance distance);
  void DrawGlyphs(const FontFace& font, const std::string& text, float x, float y, float size, Color color,
                  float dx, float dy);

  int width_;
  int height_;
  std::vector<Color> pixels_;
};

}  // namespace zarnik::assetgen
