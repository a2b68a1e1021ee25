// Greedy word wrap and alignment of text over the baked glyphs of the font atlas.
#include "backends/gles/text_layout.h"

#include <algorithm>

namespace zk::gles {
namespace {

// The text keeps its trailing blanks while the width leaves them out, so centred and right-aligned
// lines are placed by what can be seen.
struct Line {
  std::u32string text;
  float width = 0;  // without trailing blanks
};

// Binds one atlas, weight and size so that wrapping and drawing use the same numbers. It keeps a
// reference, so the atlas must outlive it.
class Measurer {
 public:
  Measurer(const FontAtlas& atlas, float fontSize, bool bold)
      : atlas_(atlas), bold_(bold), sizeIndex_(atlas.SizeIndexFor(fontSize)),
        scale_(fontSize / FontAtlas::kBakedSizes[static_cast<std::size_t>(sizeIndex_)]) {}

  float Advance(char32_t c) const {
    const BakedGlyph* g = atlas_.Glyph(bold_, sizeIndex_, c);
    // A character without a glyph takes no room, just as LayoutText skips it without moving the
    // pen.
    return g ? g->advance * scale_ : 0.0f;
  }
  float Width(std::u32string_view text) const {
    float width = 0;
    for (char32_t c : text) width += Advance(c);
    return width;
  }
  const BakedGlyph* Glyph(char32_t c) const { return atlas_.Glyph(bold_, sizeIndex_, c); }
  float Scale() const { return scale_; }

 private:
  const FontAtlas& atlas_;
  bool bold_;
  // Must stay declared before scale_, whose initializer reads it. A 24 pixel text over a size
  // baked at 32 would get the scale 0.75.
  int sizeIndex_;
  float scale_;
};

float TrimmedWidth(const Measurer& measure, const std::u32string& text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == U' ') --end;
  return measure.Width(std::u32string_view(text).substr(0, end));
}

// Breaks one paragraph (no '\n') into lines no wider than `maxWidth` where possible.
void WrapParagraph(const Measurer& measure, const std::u32string& paragraph, float maxWidth, bool wrap,
                   std::vector<Line>& lines) {
  // Without wrapping the paragraph stays one line, even when it is wider than the box.
  if (!wrap) {
    lines.push_back({paragraph, TrimmedWidth(measure, paragraph)});
    return;
  }
  Line current;
  std::size_t at = 0;
  while (at < paragraph.size()) {
    // The next piece: a run of blanks followed by a word.
    std::size_t wordStart = at;
    while (wordStart < paragraph.size() && paragraph[wordStart] == U' ') ++wordStart;
    std::size_t wordEnd = wordStart;
    while (wordEnd < paragraph.size() && paragraph[wordEnd] != U' ') ++wordEnd;
    const std::u32string blanks = paragraph.substr(at, wordStart - at);
    std::u32string word = paragraph.substr(wordStart, wordEnd - wordStart);
    at = wordEnd;

    // Widths are plain sums of advances, so the three parts can be measured apart and added.
    const float withWord = measure.Width(current.text) + measure.Width(blanks) + measure.Width(word);
    // The first piece is taken whatever its width: blanks opening a paragraph stay as an indent,
    // and a word too wide is cut below.
    if (current.text.empty() || withWord <= maxWidth) {
      current.text += blanks;
    } else {
      // The blanks at a break are dropped.
      current.width = TrimmedWidth(measure, current.text);
      lines.push_back(current);
      current = Line{};
    }
    // A word wider than the whole box is cut between characters.
    while (!word.empty() && measure.Width(current.text) + measure.Width(word) > maxWidth) {
      // Counts the characters that still fit. With a box of 100 and characters 30 wide, "abcde"
      // gives "abc" (90), then "de" stays on the open line.
      std::size_t fit = 0;
      float width = measure.Width(current.text);
      while (fit < word.size() && width + measure.Advance(word[fit]) <= maxWidth) {
        width += measure.Advance(word[fit]);
        ++fit;
      }
      // Applies when not even one character fits on a line with nothing visible on it; without it
      // the word would never shrink and the loop would not end.
      if (fit == 0 && TrimmedWidth(measure, current.text) == 0) fit = 1;  // always make progress
      current.text += word.substr(0, fit);
      word.erase(0, fit);
      // Once the word is used up the line stays open, so the next word can follow on it.
      if (!word.empty()) {
        current.width = TrimmedWidth(measure, current.text);
        lines.push_back(current);
        current = Line{};
      }
    }
    current.text += word;
  }
  // Runs for an empty paragraph too, so a blank line in the text keeps its height.
  current.width = TrimmedWidth(measure, current.text);
  lines.push_back(current);
}

}  // namespace

// The lead byte's high bits tell how many bytes follow, and each of those adds six bits: E2 82 AC
// becomes 0x02, 0x82, then 0x20AC.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; ok && k <= extra; ++k) {
      if (i + k >= text.size()) {
        ok = false;
        break;
      }
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (next & 0x3F);
    }
    if (!ok) {
      // Only the lead byte is skipped, so decoding resumes at the very next byte. A text cut off
      // after E2 82 gives two U+FFFD.
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// Trailing blanks count here, unlike in the line widths of LayoutText.
float MeasureLine(const FontAtlas& atlas, std::string_view text, float fontSize, bool bold) {
  const Measurer measure(atlas, fontSize, bold);
  return measure.Width(DecodeUtf8(text));
}

TextLayoutResult LayoutText(const FontAtlas& atlas, std::string_view text, const TextStyle& style,
                            const Rect& box) {
  TextLayoutResult result;
  result.bounds = {box.x, box.y, 0, 0};
  if (!atlas.IsLoaded() || style.fontSize <= 0) return result;
  const Measurer measure(atlas, style.fontSize, style.bold);

  std::u32string codePoints = DecodeUtf8(text);
  // Masking comes after decoding, so a character of several bytes gives one star. Blanks become
  // stars too, which leaves a wrapped password to be cut between characters.
  if (style.mask) {
    for (char32_t& c : codePoints) {
      if (c != U'\n') c = U'*';
    }
  }
  std::vector<Line> lines;
  std::size_t start = 0;
  while (true) {
    // A text ending in a line break gets a last empty line: the search then starts at the end and
    // yields an empty paragraph.
    const std::size_t end = codePoints.find(U'\n', start);
    std::u32string paragraph = codePoints.substr(start, end == std::u32string::npos ? end : end - start);
    // Wrapping and trimming know only the plain blank, so tabs are turned into it first.
    std::replace(paragraph.begin(), paragraph.end(), U'\t', U' ');
    std::erase(paragraph, U'\r');
    WrapParagraph(measure, paragraph, box.width, style.wrap, lines);
    if (end == std::u32string::npos) break;
    start = end + 1;
  }

  const float lineHeight = atlas.LineHeightPerPixel(style.bold) * style.fontSize;
  const float ascent = atlas.AscentPerPixel(style.bold) * style.fontSize;
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  float top = box.y;
  // A block taller than the box spills out evenly: 60 in a box of 40 starts 10 above it.
  if (style.verticalAlign == TextVerticalAlign::Middle) top = box.y + (box.height - blockHeight) * 0.5f;
  if (style.verticalAlign == TextVerticalAlign::Bottom) top = box.y + box.height - blockHeight;

  float minX = box.x + box.width;
  float maxX = box.x;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    float penX = box.x;
    if (style.align == TextAlign::Center) penX = box.x + (box.width - line.width) * 0.5f;
    if (style.align == TextAlign::Right) penX = box.x + box.width - line.width;
    minX = std::min(minX, penX);
    maxX = std::max(maxX, penX + line.width);
    result.lineWidths.push_back(line.width);
    const float baseline = top + lineHeight * static_cast<float>(i) + ascent;
    for (char32_t c : line.text) {
      const BakedGlyph* g = measure.Glyph(c);
      if (g == nullptr) continue;
      // Glyphs with no area, such as a blank, give no quad but still move the pen, so quads cannot
      // be matched to characters by index.
      if (g->x1 > g->x0 && g->y1 > g->y0) {
        const float s = measure.Scale();
        result.glyphs.push_back({penX + g->x0 * s, baseline + g->y0 * s, penX + g->x1 * s,
                                 baseline + g->y1 * s, g->u0, g->v0, g->u1, g->v1});
      }
      penX += g->advance * measure.Scale();
    }
  }
  if (maxX < minX) minX = maxX = box.x;
  result.bounds = {minX, top, maxX - minX, blockHeight};
  return result;
}

UiTextLayout LayoutUiText(const FontAtlas& atlas, const UiDraw& draw) {
  TextStyle style;
  style.fontSize = draw.fontSize;
  style.bold = draw.bold;
  style.align = draw.align;
  style.verticalAlign = draw.verticalAlign;
  style.wrap = draw.wrap;
  style.mask = draw.password;
  // Colour tags ("<color=red>ERROR</color>") are drawn, not shown; a password is never parsed.
  UiTextLayout out;
  out.rich = style.mask ? RichText{} : ParseColourTags(draw.text, draw.textColor);
  // The tags must be parsed first, since the layout reads the plain text and so measures and wraps
  // without them.
  out.layout = LayoutText(atlas, out.rich.tagged ? std::string_view(out.rich.plain) : draw.text, style, draw.rect);
  return out;
}

}  // namespace zk::gles
