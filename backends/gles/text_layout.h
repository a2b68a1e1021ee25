// Lays a UTF-8 string out as glyph quads inside a rectangle: alignment, word wrap, line breaks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backends/gles/font_atlas.h"
#include "backends/gles/render_frame.h"
#include "backends/gles/rich_text.h"
#include "backends/gles/ui_layout.h"

namespace zk::gles {

struct TextStyle {
  float fontSize = 24.0f;  // pixels
  bool bold = false;
  TextAlign align = TextAlign::Left;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
  bool wrap = true;         // break lines at spaces (or inside a word longer than the box)
  bool mask = false;        // a password field: one '*' per character
};

struct GlyphQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, y down
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas texture coordinates
};

struct TextLayoutResult {
  std::vector<GlyphQuad> glyphs;
  std::vector<float> lineWidths;  // pixels, without trailing blanks
  Rect bounds;                    // the laid-out lines: widest line by the lines' total height
};

// Lays `text` out in `box`. Lines that overflow the box's height are still laid out (and
// the block is aligned as if it fitted); an empty atlas gives no glyphs.
TextLayoutResult LayoutText(const FontAtlas& atlas, std::string_view text, const TextStyle& style,
                            const Rect& box);

// A drawn text laid out as the renderer draws it: its style, its colour tags taken out (a
// password is never parsed) and each visible character's colour.
struct UiTextLayout {
  TextLayoutResult layout;
  RichText rich;
};
UiTextLayout LayoutUiText(const FontAtlas& atlas, const UiDraw& draw);

// The advance width of one line of text, without wrapping; pixels.
float MeasureLine(const FontAtlas& atlas, std::string_view text, float fontSize, bool bold);

// The code points of a UTF-8 string; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace zk::gles
