// Text layout over the baked DejaVu atlas: widths, wrapping, alignment, masking and missing fonts.
#include "backends/gles/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zk::gles {
namespace {

// The fonts come from the system package the install script adds.
class TextLayoutTest : public testing::Test {
 protected:
  // Runs once per suite, so the tests of a suite share one baked atlas and must leave it
  // unchanged. TextAlignment below inherits this pair and is a suite of its own, which means the
  // atlas is loaded again for it and freed again after it.
  static void SetUpTestSuite() {
    atlas_ = new FontAtlas();
    std::vector<std::string> lines;
    // The callback receives the loader's complaints. Collecting them lets the next check demand
    // that both faces were found without a word.
    ASSERT_TRUE(atlas_->LoadDefault([&](const std::string& line) { lines.push_back(line); }));
    EXPECT_TRUE(lines.empty());
  }
  static void TearDownTestSuite() {
    delete atlas_;
    atlas_ = nullptr;
  }
  static TextLayoutResult Lay(std::string_view text, TextStyle style, Rect box) {
    return LayoutText(*atlas_, text, style, box);
  }
  // Right edge of the ink over all lines. With no glyphs it returns -1e9, which would pass an
  // upper limit unnoticed, so callers have to check first that something was laid out.
  static float GlyphRight(const TextLayoutResult& r) {
    float right = -1e9f;
    for (const GlyphQuad& g : r.glyphs) right = std::max(right, g.x1);
    return right;
  }
  // A pointer, so that loading waits for SetUpTestSuite instead of happening during static
  // initialisation. It is null outside a running suite.
  static FontAtlas* atlas_;
};
FontAtlas* TextLayoutTest::atlas_ = nullptr;

TEST_F(TextLayoutTest, AtlasHoldsEveryBakedSizeAndASolidTexel) {
  ASSERT_GT(atlas_->Width(), 0);
  // One byte of coverage per texel. The cast comes before the product so that the multiplication
  // is done in size_t.
  EXPECT_EQ(atlas_->Pixels().size(), static_cast<std::size_t>(atlas_->Width()) * atlas_->Height());
  const glm::vec2 solid = atlas_->SolidUv();
  // Truncation turns the 0 to 1 coordinate into the column and row of the texel that holds the
  // point; the pixels are then indexed row by row.
  const int sx = static_cast<int>(solid.x * atlas_->Width());
  const int sy = static_cast<int>(solid.y * atlas_->Height());
  EXPECT_EQ(atlas_->Pixels()[static_cast<std::size_t>(sy) * atlas_->Width() + sx], 255);
  // A request is rounded up to a baked size: 24 still gets index 1 while 25 already gets 2. Beyond
  // the largest size the last index is used, so 500 cannot run off the array.
  EXPECT_EQ(atlas_->SizeIndexFor(10), 0);
  EXPECT_EQ(atlas_->SizeIndexFor(24), 1);
  EXPECT_EQ(atlas_->SizeIndexFor(25), 2);
  EXPECT_EQ(atlas_->SizeIndexFor(500), static_cast<int>(FontAtlas::kBakedSizes.size()) - 1);
}

TEST_F(TextLayoutTest, WidthGrowsWithTextSizeAndWeight) {
  // Each string extends the one before it, so the widths must rise strictly.
  const float a = MeasureLine(*atlas_, "Ammunition:1", 24, false);
  const float b = MeasureLine(*atlas_, "Ammunition:10", 24, false);
  const float c = MeasureLine(*atlas_, "Ammunition:10|10", 24, false);
  EXPECT_LT(0, a);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_GT(MeasureLine(*atlas_, "Health:100%", 24, true), MeasureLine(*atlas_, "Health:100%", 24, false));
  // Sizes between the baked ones are scaled, so the width follows the size.
  const float small = MeasureLine(*atlas_, "Health:100%", 20, false);
  const float large = MeasureLine(*atlas_, "Health:100%", 40, false);
  EXPECT_NEAR(large / small, 2.0f, 0.1f);
}

TEST_F(TextLayoutTest, WrapKeepsEveryLineInsideTheBox) {
  const Rect box{100, 50, 220, 400};
  // The empty style relies on the defaults: wrapping on, regular weight, left and top aligned.
  const TextLayoutResult r = Lay("Sleep well, in fact, Don't wake up. There are no doctors here.", {}, box);
  // Fatal on purpose: the loops below would pass on an empty result, and front() and back() need
  // glyphs to exist.
  ASSERT_GT(r.lineWidths.size(), 2u);
  for (float width : r.lineWidths) EXPECT_LE(width, box.width);
  // Line widths come from the layout while quads cover the drawn ink, which may stick out
  // slightly. Ink may therefore reach 321 on the right (100 + 220 + 1) and 98 on the left.
  EXPECT_LE(GlyphRight(r), box.x + box.width + 1.0f);
  for (const GlyphQuad& g : r.glyphs) EXPECT_GE(g.x0, box.x - 2.0f);
  // Later lines sit lower.
  EXPECT_GT(r.glyphs.back().y0, r.glyphs.front().y0);
}

TEST_F(TextLayoutTest, WithoutWrapALongLineRunsPastTheBox) {
  TextStyle style;
  style.wrap = false;
  const Rect box{0, 0, 100, 50};
  const TextLayoutResult r = Lay("Sleep well, in fact, Don't wake up", style, box);
  ASSERT_EQ(r.lineWidths.size(), 1u);
  EXPECT_GT(r.lineWidths[0], box.width);
}

TEST_F(TextLayoutTest, AWordWiderThanTheBoxIsCutBetweenLetters) {
  const Rect box{0, 0, 60, 300};
  // There is no space to break at, so the only way to stay within 60 pixels is to split the word
  // itself.
  const TextLayoutResult r = Lay("AAAAAAAAAAAAAAAAAAAA", {}, box);
  ASSERT_GT(r.lineWidths.size(), 2u);
  for (float width : r.lineWidths) {
    EXPECT_LE(width, box.width);
    // A zero width would mean that a cut produced an empty line, for instance before the first
    // letter.
    EXPECT_GT(width, 0.0f);
  }
  // Cutting neither drops nor repeats a letter, and no hyphen is added.
  EXPECT_EQ(r.glyphs.size(), 20u);
}

TEST_F(TextLayoutTest, LineBreaksStartNewLines) {
  // The box is far wider than the text, so only the newlines can make lines: "Yeah", "you", an
  // empty one and "just died".
  const TextLayoutResult r = Lay("Yeah\nyou\n\njust died", {}, {0, 0, 1000, 1000});
  ASSERT_EQ(r.lineWidths.size(), 4u);
  EXPECT_EQ(r.lineWidths[2], 0.0f);
  // The line height is stored per pixel of font size, hence the factor 24, the default size. The
  // empty third line counts in full.
  EXPECT_NEAR(r.bounds.height, 4 * atlas_->LineHeightPerPixel(false) * 24.0f, 0.01f);
}

struct AlignCase {
  TextAlign align;
  TextVerticalAlign vertical;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// AlignCase; otherwise a failure shows the parameter as raw bytes.
void PrintTo(const AlignCase& c, std::ostream* os) {
  *os << "align " << static_cast<int>(c.align) << " vertical " << static_cast<int>(c.vertical);
}

// WithParamInterface adds only GetParam(). TestWithParam would bring in a second testing::Test
// base beside the one from TextLayoutTest.
class TextAlignment : public TextLayoutTest, public testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, PlacesTheBlockInTheBox) {
  const Rect box{40, 30, 500, 200};
  TextStyle style;
  style.align = GetParam().align;
  style.verticalAlign = GetParam().vertical;
  style.fontSize = 30;
  const TextLayoutResult r = Lay("No way!", style, box);
  ASSERT_FALSE(r.glyphs.empty());
  // With this box the block must touch x = 40, be centred on 290 or end at 540. Vertically the
  // marks are 30, 130 and 230.
  switch (GetParam().align) {
    case TextAlign::Left: EXPECT_NEAR(r.bounds.x, box.x, 0.01f); break;
    case TextAlign::Center: EXPECT_NEAR(r.bounds.Center().x, box.Center().x, 0.5f); break;
    case TextAlign::Right: EXPECT_NEAR(r.bounds.x + r.bounds.width, box.x + box.width, 0.01f); break;
  }
  switch (GetParam().vertical) {
    case TextVerticalAlign::Top: EXPECT_NEAR(r.bounds.y, box.y, 0.01f); break;
    case TextVerticalAlign::Middle: EXPECT_NEAR(r.bounds.Center().y, box.Center().y, 0.5f); break;
    case TextVerticalAlign::Bottom: EXPECT_NEAR(r.bounds.y + r.bounds.height, box.y + box.height, 0.01f); break;
  }
  // The ink stays inside the laid-out block.
  for (const GlyphQuad& g : r.glyphs) {
    EXPECT_GE(g.y0, r.bounds.y - 1.0f);
    EXPECT_LE(g.y1, r.bounds.y + r.bounds.height + 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(AllNine, TextAlignment,
                         testing::Values(AlignCase{TextAlign::Left, TextVerticalAlign::Top},
                                         AlignCase{TextAlign::Center, TextVerticalAlign::Top},
                                         AlignCase{TextAlign::Right, TextVerticalAlign::Top},
                                         AlignCase{TextAlign::Left, TextVerticalAlign::Middle},
                                         AlignCase{TextAlign::Center, TextVerticalAlign::Middle},
                                         AlignCase{TextAlign::Right, TextVerticalAlign::Middle},
                                         AlignCase{TextAlign::Left, TextVerticalAlign::Bottom},
                                         AlignCase{TextAlign::Center, TextVerticalAlign::Bottom},
                                         AlignCase{TextAlign::Right, TextVerticalAlign::Bottom}));

TEST_F(TextLayoutTest, CentredLinesOfDifferentWidthsShareACentre) {
  TextStyle style;
  style.align = TextAlign::Center;
  const Rect box{0, 0, 600, 300};
  const TextLayoutResult r = Lay("Good Night\nApparently you are dead.", style, box);
  ASSERT_EQ(r.lineWidths.size(), 2u);
  EXPECT_LT(r.lineWidths[0], r.lineWidths[1]);
  // Relies on glyphs coming in text order: the front one is the "G" of the first line, the back
  // one the full stop of the second. The middle of their tops separates the two lines.
  const float split = (r.glyphs.front().y0 + r.glyphs.back().y0) / 2;
  float firstLeft = 1e9f;
  float secondLeft = 1e9f;
  for (const GlyphQuad& g : r.glyphs) {
    // The reference picks which minimum this glyph updates.
    float& left = g.y0 < split ? firstLeft : secondLeft;
    left = std::min(left, g.x0);
  }
  // A line narrower by d starts d/2 further right. Widths of 100 and 280 in this box would start
  // at 250 and 160, 90 apart. The slack of 3 covers the gap between a line's start and its first
  // ink.
  EXPECT_NEAR(firstLeft - secondLeft, (r.lineWidths[1] - r.lineWidths[0]) / 2, 3.0f);
}

TEST_F(TextLayoutTest, PasswordFieldsShowOneStarPerCharacter) {
  TextStyle masked;
  masked.mask = true;
  // The last letter takes two bytes in UTF-8, so nine bytes must give eight stars: masking counts
  // characters.
  const TextLayoutResult secret = Lay("hunter2é", masked, {0, 0, 500, 50});
  const TextLayoutResult stars = Lay("********", {}, {0, 0, 500, 50});
  ASSERT_EQ(secret.glyphs.size(), 8u);
  ASSERT_EQ(secret.lineWidths.size(), 1u);
  EXPECT_FLOAT_EQ(secret.lineWidths[0], stars.lineWidths[0]);
  // Equal texture coordinates show that the picture drawn is the star, not just something of the
  // same width.
  EXPECT_FLOAT_EQ(secret.glyphs[3].u0, stars.glyphs[3].u0);
}

TEST_F(TextLayoutTest, DecodesUtf8AndDrawsUnknownLettersAsQuestionMarks) {
  // Sequences of one, two and three bytes. For the second, C3 A9 gives (3 << 6) | 0x29 = 0xE9.
  EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), std::u32string(U"a\u00E9\u20AC"));
  // A sequence cut off by the end of the text yields one replacement character.
  EXPECT_EQ(DecodeUtf8("\xC3"), std::u32string(U"\uFFFD"));
  // FF can never start a sequence; it costs one replacement and decoding resumes at the next byte.
  // The letter after the escape must not be a hex digit, or the compiler would read it as part of
  // the escape.
  EXPECT_EQ(DecodeUtf8("\xFFx"), std::u32string(U"\uFFFDx"));
  // é is baked; the euro sign is not and takes the question mark's place and width.
  EXPECT_NE(atlas_->Glyph(false, 1, U'\u00E9'), atlas_->Glyph(false, 1, U'?'));
  EXPECT_FLOAT_EQ(MeasureLine(*atlas_, "\xE2\x82\xAC", 24, false), MeasureLine(*atlas_, "?", 24, false));
}

TEST(FontAtlasLoad, AMissingFileIsNamedOnceAndTheOtherFaceStandsIn) {
  std::vector<std::string> lines;
  FontAtlas atlas;
  // One readable face is enough for success.
  ASSERT_TRUE(atlas.Load("/nonexistent/Regular.ttf", DefaultBoldFontPath(), [&](const std::string& l) { lines.push_back(l); }));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("/nonexistent/Regular.ttf"), std::string::npos);
  // The regular face now draws with the bold one.
  EXPECT_FLOAT_EQ(MeasureLine(atlas, "Health", 24, false), MeasureLine(atlas, "Health", 24, true));
}

TEST(FontAtlasLoad, WithNeitherFileTextDrawsNothing) {
  std::vector<std::string> lines;
  FontAtlas atlas;
  EXPECT_FALSE(atlas.Load("/nonexistent/a.ttf", "/nonexistent/b.ttf", [&](const std::string& l) { lines.push_back(l); }));
  // Both paths share a single message instead of one each.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("/nonexistent/a.ttf"), std::string::npos);
  EXPECT_NE(lines[0].find("/nonexistent/b.ttf"), std::string::npos);
  EXPECT_FALSE(atlas.IsLoaded());
  // Layout and measuring must accept an atlas that failed to load and give empty results.
  EXPECT_TRUE(LayoutText(atlas, "Good Night", {}, {0, 0, 100, 100}).glyphs.empty());
  EXPECT_EQ(MeasureLine(atlas, "Good Night", 24, false), 0.0f);
}

}  // namespace
}  // namespace zk::gles
