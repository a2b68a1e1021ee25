// UI anchoring: anchored rectangles against a parent, and the UI scale of a window.
#include "backends/gles/ui_layout.h"

#include <cmath>

#include <gtest/gtest.h>

namespace zk::gles {
namespace {

struct AnchorCase {
  const char* name;
  RectAnchor anchor;
  Rect expected;  // in a 1280x720 parent at scale 1
};

void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }

RectAnchor Make(glm::vec2 min, glm::vec2 max, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
  RectAnchor a;
  a.anchorMin = min;
  a.anchorMax = max;
  a.pivot = pivot;
  a.position = position;
  a.size = size;
  return a;
}

class AnchorTable : public testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorTable, ResolvesAgainstTheScreen) {
  const AnchorCase& c = GetParam();
  const Rect got = ResolveRect(c.anchor, ScreenRect({1280, 720}), 1.0f);
  EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.name;
  EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.name;
  EXPECT_FLOAT_EQ(got.width, c.expected.width) << c.name;
  EXPECT_FLOAT_EQ(got.height, c.expected.height) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorTable,
    testing::Values(
        AnchorCase{"centred", Make({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}), {540, 310, 200, 100}},
        AnchorCase{"centred, moved", Make({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {200, 100}), {550, 290, 200, 100}},
        AnchorCase{"top-left corner", Make({0, 0}, {0, 0}, {0, 0}, {24, 16}, {300, 40}), {24, 16, 300, 40}},
        AnchorCase{"bottom-right corner", Make({1, 1}, {1, 1}, {1, 1}, {-24, -16}, {300, 40}), {956, 664, 300, 40}},
        AnchorCase{"bottom-left, pivot at its centre", Make({0, 1}, {0, 1}, {0.5f, 0.5f}, {100, -50}, {60, 20}), {70, 660, 60, 20}},
        AnchorCase{"stretched with margins", AnchorStretch(10, 20, 30, 40), {10, 20, 1240, 660}},
        AnchorCase{"stretched across the top", Make({0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-40, 50}), {20, 8, 1240, 50}},
        AnchorCase{"right half", Make({0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}), {640, 0, 640, 720}},
        AnchorCase{"size never negative", Make({0, 0}, {0, 0}, {0, 0}, {5, 5}, {-50, -50}), {5, 5, 0, 0}}),
    [](const testing::TestParamInfo<AnchorCase>& info) { return "Case" + std::to_string(info.index); });

TEST(UiScale, FollowsTheWindowAgainstTheReferenceResolution) {
  EXPECT_FLOAT_EQ(UiScale({1280, 720}), 1.0f);
  EXPECT_FLOAT_EQ(UiScale({2560, 1440}), 2.0f);
  EXPECT_FLOAT_EQ(UiScale({640, 360}), 0.5f);
  // A third taller only (4:3): the geometric blend gives the square root of four thirds.
  EXPECT_NEAR(UiScale({1280, 960}), 1.15470054f, 1e-5f);
  EXPECT_FLOAT_EQ(UiScale({1280, 960}, kReferenceResolution, 0.0f), 1.0f);
  EXPECT_NEAR(UiScale({1280, 960}, kReferenceResolution, 1.0f), 960.0f / 720, 1e-5f);
  // Wider than the reference's shape: the height alone, so the interface made for 720 rows
  // fits a short screen (twice as wide gives 1, not the blend's square root of two).
  EXPECT_FLOAT_EQ(UiScale({2560, 720}), 1.0f);
  EXPECT_NEAR(UiScale({1280, 600}), 600.0f / 720, 1e-5f);
  // Taller than wide: the width counts three quarters, so a phone held upright draws the
  // interface smaller than the plain blend would (0.43 instead of 0.60 at 390x844).
  EXPECT_NEAR(UiScale({390, 844}), std::exp2(0.75f * std::log2(390.0f / 1280) + 0.25f * std::log2(844.0f / 720)), 1e-5f);
  EXPECT_NEAR(UiScale({390, 844}, kReferenceResolution, 0.0f), 390.0f / 1280, 1e-5f);
  EXPECT_NEAR(UiScale({844, 390}), 390.0f / 720, 1e-5f);
  // A minimised window must not give a zero or infinite scale.
  EXPECT_FLOAT_EQ(UiScale({0, 0}), 1.0f);
}

TEST(ResolveRect, ScalesOffsetsAndSizesButNotAnchors) {
  const Rect screen = ScreenRect({2560, 1440});
  const float scale = UiScale({2560, 1440});
  const Rect corner = ResolveRect(AnchorAt({1, 1}, {-24, -16}, {300, 40}), screen, scale);
  EXPECT_FLOAT_EQ(corner.x, 2560 - 48 - 600);
  EXPECT_FLOAT_EQ(corner.y, 1440 - 32 - 80);
  EXPECT_FLOAT_EQ(corner.width, 600);
  EXPECT_FLOAT_EQ(corner.height, 80);
  const Rect stretched = ResolveRect(AnchorStretch(10, 10, 10, 10), screen, scale);
  EXPECT_EQ(stretched, (Rect{20, 20, 2520, 1400}));
}

TEST(ResolveRect, NestsInsideAResolvedParent) {
  const Rect panel = ResolveRect(AnchorAt({0.5f, 0.5f}, {0, 0}, {400, 200}), ScreenRect({1280, 720}), 1.0f);
  const Rect button = ResolveRect(AnchorAt({1, 1}, {-10, -10}, {100, 30}), panel, 1.0f);
  EXPECT_EQ(button, (Rect{panel.x + 400 - 110, panel.y + 200 - 40, 100, 30}));
  EXPECT_TRUE(panel.Contains(button.Min()));
  EXPECT_TRUE(panel.Contains(button.Max() - glm::vec2(0.5f)));
}

TEST(Rect, ContainsIsHalfOpen) {
  const Rect r{10, 20, 30, 40};
  EXPECT_TRUE(r.Contains({10, 20}));
  EXPECT_TRUE(r.Contains({39.9f, 59.9f}));
  EXPECT_FALSE(r.Contains({40, 30}));
  EXPECT_FALSE(r.Contains({20, 60}));
  EXPECT_FALSE(r.Contains({9.9f, 30}));
}

}  // namespace
}  // namespace zk::gles
