// The scoring floor tiles and the flickering interface of the streamer show.
#include "enemies/quirbo_solid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "enemies/quirbo_colorful_ui.h"
#include "tests/enemies/enemy_pen.h"

namespace zk {
namespace {

// Lets the timed colour changes of two components run and watches the result frame by frame. Floor
// builds one tile in the pen, Walk sends it the Walking message, and the manager's recorder keeps
// the points it answers with. The tile redraws isGood by its own clock, so tests that need a given
// colour write the field themselves. The interface tests use a plain fixture without the pen and
// fill the widget lists by hand.
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kOwn{0.2f, 0.3f, 0.9f, 1};

// The pen (its level controller records the points) and one tile with its renderer.
struct Floor : test::EnemyPen {
  QuirboSolid* tile = nullptr;
  explicit Floor(bool withManager = true, unsigned long long seed = 1) : EnemyPen({withManager, seed}) {
    SceneObject* o = fx.Object("Platform_Tile");
    tile = fx.Add<QuirboSolid>(o);
    tile->myRenderer = fx.Add<MeshRenderer>(o);
    // Unlike the green and red of the scoring states, so a neutral tile cannot be mistaken for
    // either.
    tile->defaultColor = kOwn;
  }
  Color Shown() const { return tile->myRenderer->Materials()[0].color; }
  void Walk() { SendNamedMessage(&tile->Object(), "Walking"); }
};

TEST(QuirboSolid, ShowsGreenRedOrItsOwnColourForTwoToNineWholeSeconds) {
  std::map<int, int> seen;
  for (unsigned long long seed = 1; seed <= 6; ++seed) {
    Floor f(true, seed);
    f.fx.Step(1);
    double began = f.fx.World().GameTime();
    int last = f.tile->isGood;
    // A change is seen only when the draw differs, so a hold lasts at least 2 whole seconds.
    for (int i = 0; i < 60 * 60; ++i) {
      f.fx.Step(1);
      const int now = f.tile->isGood;
      ASSERT_TRUE(now == -1 || now == 0 || now == 1);
      const Color c = f.Shown();
      EXPECT_EQ(c, now == 1 ? kGreen : now == -1 ? kRed : kOwn);
      EXPECT_EQ(f.tile->myRenderer->Sign(), now == 1 ? "good" : now == -1 ? "bad" : "");
      if (now != last) {
        // Both ends of a hold are seen only at frame steps, so the measured time can be slightly
        // off. The tolerance of 1.5 frames, 0.025 seconds, covers that: a 2 second hold passes
        // from 1.975 up.
        const double held = f.fx.World().GameTime() - began;
        EXPECT_GE(held, 2 - 1.5 / 60);
        EXPECT_NEAR(held, std::round(held), 1.5 / 60) << "whole seconds";
        began = f.fx.World().GameTime();
        ++seen[now];
      }
      last = now;
    }
  }
  EXPECT_GT(seen[-1], 10);
  EXPECT_GT(seen[0], 10);
  EXPECT_GT(seen[1], 10);
}

TEST(QuirboSolid, WalkingPaysByColourOnceEveryTwoSeconds) {
  struct Case {
    int isGood;
    std::vector<double> paid;
  };
  for (const Case& c : {Case{1, {10000}}, Case{-1, {-20000}}, Case{0, {}}}) {
    SCOPED_TRACE(c.isGood);
    Floor f;
    f.fx.Step(1);
    f.tile->isGood = c.isGood;
    f.Walk();
    EXPECT_EQ(f.AddKeys(), c.paid);
    EXPECT_TRUE(f.tile->Waiting) << "also after a neutral answer";
    // Standing on it: one "Walking" per frame, answered once within the two seconds.
    for (int i = 0; i < 110; ++i) {
      // The tile's clock may redraw isGood during these frames, so it is written again each time.
      // 110 frames are about 1.83 seconds, still inside the wait; the 0.2 after them carry the
      // time past 2 seconds.
      f.tile->isGood = c.isGood;
      f.fx.Step(1);
      f.Walk();
    }
    EXPECT_EQ(f.AddKeys(), c.paid);
    f.fx.StepSeconds(0.2);
    EXPECT_FALSE(f.tile->Waiting);
  }
}

TEST(QuirboSolid, ATileThatTurnsGreenJustAfterAnAnswerPaysAtTheNextAnswer) {
  Floor f;
  f.fx.Step(1);
  f.tile->isGood = 0;
  f.Walk();
  f.tile->isGood = 1;  // it turns green right after
  // The neutral answer already began the two-second wait, so this walk on green pays nothing.
  f.Walk();
  EXPECT_TRUE(f.AddKeys().empty());
  f.fx.StepSeconds(2.05);
  // 2.05 seconds are long enough for a redraw, so green is set again before the walk.
  f.tile->isGood = 1;
  f.Walk();
  EXPECT_EQ(f.AddKeys(), (std::vector<double>{10000}));
}

TEST(QuirboSolid, WithoutALevelControllerItSendsNothingAndStillChangesColour) {
  Floor f(false);
  f.fx.Step(1);
  f.tile->isGood = -1;
  f.Walk();
  EXPECT_TRUE(f.tile->Waiting);
  EXPECT_FALSE(f.fx.Logged("Error"));
  std::vector<int> draws;
  for (int i = 0; i < 60 * 60; ++i) {
    f.fx.Step(1);
    // Only a value that differs from the one before is stored, the first value included, so 4
    // entries mean at least three changes.
    if (draws.empty() || draws.back() != f.tile->isGood) draws.push_back(f.tile->isGood);
  }
  EXPECT_GE(draws.size(), 4u) << "a minute of colours";
}

// --- the flickering interface -----------------------------------------------------------------

TEST(QuirboColorfulUI, EveryWidgetTakesItsOwnPaletteColourEveryWaitTime) {
  test::Fixture fx;
  SceneObject* host = fx.Object("Flicker");
  auto* ui = fx.Add<QuirboColorfulUI>(host);
  std::vector<Text*> texts;
  std::vector<Image*> images;
  for (int i = 0; i < 3; ++i) texts.push_back(fx.Add<Text>(fx.Object("T" + std::to_string(i))));
  for (int i = 0; i < 2; ++i) images.push_back(fx.Add<Image>(fx.Object("I" + std::to_string(i))));
  for (Text* t : texts) ui->texts.push_back(t);
  for (Image* i : images) ui->images.push_back(i);
  // The palette colours have alpha 1 and the mark below has alpha 0, so a drawn colour cannot be
  // mistaken for an untouched widget.
  for (int i = 0; i < 8; ++i) ui->colors.push_back(Color{i / 8.f, 1 - i / 8.f, 0.5f, 1});
  ui->waitTime = 0.5f;

  // A colour outside the palette marks each widget; a recolouring replaces it.
  const Color mark{0, 0, 0, 0};
  auto paint = [&] {
    for (Text* t : texts) t->color = mark;
    for (Image* i : images) i->color = mark;
  };
  auto inPalette = [&](const Color& c) {
    for (const Color& p : ui->colors)
      if (p == c) return true;
    return false;
  };
  paint();
  fx.Step(1);
  int recolourings = 0;
  std::set<int> drawn;
  for (int frame = 0; frame < 120; ++frame) {
    bool all = true, none = true;
    // The conditional picks which flag to clear: a widget still carrying the mark clears all, a
    // recoloured one clears none. With both false, only some widgets changed in that frame and the
    // assertion fails.
    for (Text* t : texts) (t->color == mark ? all : none) = false;
    for (Image* i : images) (i->color == mark ? all : none) = false;
    ASSERT_TRUE(all || none) << "all widgets change in the same frame";
    if (all) {
      ++recolourings;
      for (Text* t : texts) EXPECT_TRUE(inPalette(t->color));
      for (Image* i : images) EXPECT_TRUE(inPalette(i->color));
      drawn.insert(ui->j);
      paint();
    }
    fx.Step(1);
  }
  // The loop looks at the states after frames 1 to 120, so the changes fall at about 0, 0.5, 1 and
  // 1.5 seconds; one at 2 seconds would come too late to be counted.
  EXPECT_EQ(recolourings, 4) << "at the start and every half second of the two that followed";
  EXPECT_GT(drawn.size(), 1u) << "the palette index is drawn afresh";
}

TEST(QuirboColorfulUI, AnEmptyPaletteLeavesTheWidgetsAsTheyAreAndSaysSo) {
  test::Fixture fx;
  auto* ui = fx.Add<QuirboColorfulUI>(fx.Object("Flicker"));
  Text* t = fx.Add<Text>(fx.Object("T"));
  t->color = kOwn;
  ui->texts.push_back(t);
  ui->waitTime = 0.1f;
  // One second is ten times the waitTime, which leaves room for more than the first round.
  fx.StepSeconds(1);
  EXPECT_EQ(t->color, kOwn);
  EXPECT_TRUE(fx.Logged("empty palette"));
}

}  // namespace
}  // namespace zk
