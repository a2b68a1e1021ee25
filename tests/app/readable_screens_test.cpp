// Every scene reads at every size: on the desktop's usual windows and on the page's phone held
// upright, at the scene's start, with the options panel open (both its pages), with the pause
// menu open and on the death panel, no shown text runs into another or off the screen. A text
// drawn over another on purpose is its child (a label on its own panel), never its sibling; a
// text hidden under an opaque panel is not shown, and one dimmed under a dark panel gives way to
// that panel's own texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "backends/gles/widget_places.h"
#include "engine/core/object_address.h"
#include "engine/core/world.h"
#include "levels/area_51.h"
#include "levels/quirbo_manager.h"
#include "levels/score_mode.h"
#include "online/kestra_hook.h"
#include "player/camera_attack.h"
#include "player/pause_menu.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

using gles::PlacedWidget;
using gles::Rect;

// The sizes a player meets: the usual window, full HD, a small window, a phone held upright and
// on its side.
constexpr glm::vec2 kSizes[] = {{1280, 720}, {1920, 1080}, {800, 600}, {390, 844}, {844, 390}};
// Half a pixel of slack: two lines set edge to edge do not collide by rounding.
constexpr float kSlack = 0.5f;

bool Intersect(const Rect& a, const Rect& b) {
  return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
         b.y + kSlack < a.y + a.height;
}
bool Covers(const Rect& outer, const Rect& inner) {
  return outer.x <= inner.x + kSlack && outer.y <= inner.y + kSlack &&
         outer.x + outer.width + kSlack >= inner.x + inner.width &&
         outer.y + outer.height + kSlack >= inner.y + inner.height;
}
bool IsAncestor(const SceneObject* a, const SceneObject* b) {
  for (const SceneObject* p = b->Parent(); p; p = p->Parent())
    if (p == a) return true;
  return false;
}
std::string Describe(const PlacedWidget& w) {
  std::ostringstream s;
  s << '"' << engine::ObjectPath(*w.object) << "\" [" << w.textRect.x << ", " << w.textRect.y << ", "
    << w.textRect.width << ", " << w.textRect.height << "]";
  return s.str();
}

// A text on a roll that reaches past the top or bottom of the screen (the credits) scrolls
// through it: it may cross those edges, never the sides, and passes over what stands there.
bool Rolls(const std::vector<PlacedWidget>& placed, const SceneObject* text, glm::vec2 screen) {
  for (const PlacedWidget& p : placed)
    if (IsAncestor(p.object, text) && (p.rect.y < 0 || p.rect.y + p.rect.height > screen.y)) return true;
  return false;
}
Rect Across(const Rect& r) { return {r.x, 0, r.width, 1}; }

// A panel this opaque hides what lies under it; one this dark only dims it, and its own texts
// are then read over the dimmed ones on purpose (the pause menu over the play).
constexpr float kHides = 0.9f, kDims = 0.6f;
// The smallest text a player reads without leaning in, at any size of screen.
constexpr float kSmallestText = 12.0f;

Rect Union(const Rect& a, const Rect& b) {
  const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.x + a.width, b.x + b.width) - x, std::max(a.y + a.height, b.y + b.height) - y};
}
// What a text takes of the screen: its lines, and the band or button face drawn behind them
// on the same widget (a subtitle's band, a button), which nothing else may touch either.
Rect Footprint(const PlacedWidget& p) { return p.opacity > 0 ? Union(p.rect, p.textRect) : p.textRect; }
// A picture of its own (a badge, an icon), not a text's backing: no text may cross its edge.
// One that takes a text in whole is the text's backdrop (the HUD's bar under the health).
bool IsPicture(const PlacedWidget& p) { return p.picture && p.opacity > 0 && !p.textShown; }

// What a player cannot read on this screen, one line a fault.
std::vector<std::string> Faults(const std::vector<PlacedWidget>& placed, glm::vec2 screen) {
  const Rect whole{0, 0, screen.x, screen.y};
  struct Shown {
    std::size_t index;
    Rect footprint;
    std::vector<const SceneObject*> dimmedBy;  // the panels drawn over it that dim it
  };
  std::vector<Shown> shown;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const PlacedWidget& p = placed[i];
    // Wholly outside the screen (a credits line still to roll in) is not on it at all.
    if (!p.textShown || p.textRect.width <= 0 || !Intersect(whole, p.textRect)) continue;
    Shown s{i, Footprint(p), {}};
    bool hidden = false;
    for (std::size_t j = i + 1; j < placed.size() && !hidden; ++j) {
      const PlacedWidget& over = placed[j];
      if (IsAncestor(over.object, p.object) || !Covers(over.rect, s.footprint)) continue;
      if (over.opacity >= kHides) hidden = true;
      else if (over.opacity >= kDims) s.dimmedBy.push_back(over.object);
    }
    if (!hidden) shown.push_back(std::move(s));
  }
  const auto dimmedUnder = [](const Shown& text, const SceneObject* other) {
    for (const SceneObject* panel : text.dimmedBy)
      if (panel == other || IsAncestor(panel, other)) return true;
    return false;
  };
  const auto related = [](const SceneObject* a, const SceneObject* b) {
    return a == b || IsAncestor(a, b) || IsAncestor(b, a);
  };
  std::vector<std::string> faults;
  for (std::size_t a = 0; a < shown.size(); ++a) {
    const PlacedWidget& pa = placed[shown[a].index];
    const Rect& fa = shown[a].footprint;
    const bool rolls = Rolls(placed, pa.object, screen);
    if (!Covers(whole, fa) && !(rolls && Covers(Across(whole), Across(fa))))
      faults.push_back("off the screen: " + Describe(pa));
    if (pa.fontSize < kSmallestText)
      faults.push_back("too small to read (" + std::to_string(pa.fontSize) + " px): " + Describe(pa));
    for (std::size_t b = a + 1; b < shown.size(); ++b) {
      const PlacedWidget& pb = placed[shown[b].index];
      if (related(pa.object, pb.object)) continue;
      // A dimmed text gives way to the panel's own, but a band or a button's face never lies
      // on another's, dimmed or not.
      const bool faces = pa.opacity > 0 && pb.opacity > 0;
      if (!faces && (dimmedUnder(shown[a], pb.object) || dimmedUnder(shown[b], pa.object))) continue;
      if (rolls || Rolls(placed, pb.object, screen)) continue;
      if (Intersect(fa, shown[b].footprint)) faults.push_back("overlap: " + Describe(pa) + " and " + Describe(pb));
    }
    // A picture drawn after the text lies over it; one drawn before, under it. Either way a
    // text that crosses its edge is struck through.
    for (std::size_t j = 0; j < placed.size(); ++j) {
      const PlacedWidget& picture = placed[j];
      if (!IsPicture(picture) || related(picture.object, pa.object) || rolls) continue;
      if (j > shown[a].index && dimmedUnder(shown[a], picture.object)) continue;
      // A panel between the two (the text's own window, or one the text lies on) dims the picture.
      bool dimmed = false;
      for (std::size_t k = j + 1; k < placed.size() && !dimmed; ++k)
        dimmed = k != shown[a].index && placed[k].opacity >= kDims && Covers(placed[k].rect, pa.textRect) &&
                 (k < shown[a].index || IsAncestor(placed[k].object, pa.object));
      if (dimmed) continue;
      if (Intersect(picture.rect, pa.textRect) && !Covers(picture.rect, pa.textRect))
        faults.push_back("across a picture's edge: " + Describe(pa) + " and \"" + engine::ObjectPath(*picture.object) + "\"");
    }
  }
  return faults;
}

const gles::FontAtlas& Fonts() {
  static gles::FontAtlas atlas;
  static const bool loaded = atlas.LoadDefault();
  (void)loaded;
  return atlas;
}

struct ScreensCase {
  const char* scene;
  RuntimePlatform platform = RuntimePlatform::Desktop;
  double deathAfter = 1.5;  // seconds of play before the fatal blow (the boss's intro is long)
};
void PrintTo(const ScreensCase& c, std::ostream* os) { *os << c.scene; }
class ReadableScreens : public ::testing::TestWithParam<ScreensCase> {};

TEST_P(ReadableScreens, NoTextRunsIntoAnotherOrOffTheScreenAtAnySize) {
  ASSERT_TRUE(Fonts().IsLoaded()) << "the interface font is needed to lay texts out";
  test::FixtureOptions options;
  options.platform = GetParam().platform;
  test::Fixture fx(options);
  engine::World& w = fx.World();
  std::string error;
  ASSERT_TRUE(w.LoadScene(GetParam().scene, &error)) << error;

  std::vector<std::string> faults;
  int looks = 0;
  auto look = [&](const std::string& state) {
    ++looks;
    for (glm::vec2 size : kSizes)
      for (const std::string& f : Faults(gles::PlaceWidgets(w, size, Fonts()), size))
        faults.push_back(state + " at " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) + ": " + f);
  };
  // The news panel as the page's own news fills it (without a network it goes at once).
  if (auto* news = FindObjectOfType<Kestra_Hook>()) {
    news->SetEnabled(false);
    const std::pair<Ref<Text>*, const char*> texts[] = {
        {&news->News, "The hall is finished and the boss fight is being tuned.\nThanks for every bug report!"},
        {&news->NewsLinkTitle, "Read the development diary"},
        {&news->LatestUpdateDate, "24 December 2026"},
        {&news->LatestVersion, "0.2.0"},
        {&news->ThisVersion, "This Version: 0.1.0"}};
    for (const auto& [text, line] : texts)
      if (*text) (*text)->text = line;
    fx.StepSeconds(0.5);
    look("the news in");
    ASSERT_TRUE(w.LoadScene(GetParam().scene, &error)) << error;
  }
  fx.StepSeconds(0.5);
  look("start");

  // A long score, where the scene keeps one: it still stays clear of what stands beside it.
  bool scored = false;
  for (int* score : {FindObjectOfType<ScoreMode>() ? &FindObjectOfType<ScoreMode>()->Score : nullptr,
                     FindObjectOfType<QuirboManager>() ? &FindObjectOfType<QuirboManager>()->Score : nullptr,
                     FindObjectOfType<Area_51>() ? &FindObjectOfType<Area_51>()->Score : nullptr})
    if (score) {
      *score = -1234567;
      scored = true;
    }
  if (scored) {
    fx.Step(2);
    look("a long score");
    ASSERT_TRUE(w.LoadScene(GetParam().scene, &error)) << error;
    fx.Step(1);
  }

  // The options panel from the menu's button, and its second page.
  auto click = [&](const char* name) {
    SceneObject* o = w.FindByName(name);
    Button* b = o && o->ActiveInHierarchy() ? o->GetComponent<Button>() : nullptr;
    if (b) b->Click();
    fx.Step(2);
    return b != nullptr;
  };
  if (click("Options Button")) {
    look("options open");
    EXPECT_TRUE(click("Look Button")) << "the options panel opens its look and comfort page";
    look("options, look and comfort");
    ASSERT_TRUE(w.LoadScene(GetParam().scene, &error)) << error;
    fx.Step(1);
  }

  // The pause menu, where the scene has one (its lock lets it open a second after the start).
  if (PauseMenu* pause = FindObjectOfType<PauseMenu>(); pause && pause->Enabled()) {
    fx.StepSeconds(1.0);
    fx.Input().Press("Cancel");
    fx.Step(1);
    fx.Input().Release("Cancel");
    fx.Step(2);
    EXPECT_TRUE(pause->paused) << "the pause menu opens with Cancel";
    if (pause->paused) look("pause menu");
    ASSERT_TRUE(w.LoadScene(GetParam().scene, &error)) << error;
    fx.Step(1);
  }

  // The death panel, where the player can die.
  if (CameraAttack* player = FindObjectOfType<CameraAttack>()) {
    fx.StepSeconds(GetParam().deathAfter);
    player = FindObjectOfType<CameraAttack>();
    ASSERT_NE(player, nullptr);
    SendNamedMessage(&player->Object(), "Hit", 500);
    fx.Step(3);
    EXPECT_TRUE(player->Dead);
    if (player->Dead) look("death panel");
  }
  EXPECT_GT(looks, 0);
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << GetParam().scene << ":" << all;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, ReadableScreens,
    ::testing::Values(ScreensCase{"MainMenu"}, ScreensCase{"MainMenuWebGL", RuntimePlatform::Web},
                      ScreensCase{"WaitingRoomWebGL", RuntimePlatform::Web},
                      ScreensCase{"HTML 5", RuntimePlatform::Web}, ScreensCase{"ScoreMode"}, ScreensCase{"Room1"},
                      ScreensCase{"Room2"}, ScreensCase{"Room3"}, ScreensCase{"Room4"}, ScreensCase{"Room5"},
                      ScreensCase{"Hall"}, ScreensCase{"BossFight", RuntimePlatform::Desktop, 21},
                      ScreensCase{"Area_51"}, ScreensCase{"Credits"}, ScreensCase{"Credits(End)"},
                      ScreensCase{"VersionCheck"}),
    [](const auto& info) {
      std::string name;
      for (char c : std::string(info.param.scene))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });

// The checks themselves, on a hand-made screen: they see a collision and a text off the edge,
// and let a label lie on its own panel or under an opaque window.
TEST(ReadableScreensCheck, SeesCollisionsAndEdgesButNotIntendedOverlays) {
  test::Fixture fx;
  SceneObject* a = fx.Object("A");
  SceneObject* b = fx.Object("B");
  SceneObject* child = fx.Object("Child", a);
  SceneObject* cover = fx.Object("Cover");
  SceneObject* label = fx.Object("Label", cover);
  auto at = [](SceneObject* o, Rect text, float opacity = 0) {
    PlacedWidget p;
    p.object = o;
    p.rect = text;
    p.textShown = opacity == 0;
    p.textRect = text;
    p.opacity = opacity;
    p.fontSize = 20;
    return p;
  };
  const glm::vec2 screen{400, 300};
  const struct {
    const char* what;
    std::vector<PlacedWidget> placed;
    std::size_t faults;
  } cases[] = {
      {"apart", {at(a, {10, 10, 100, 20}), at(b, {10, 40, 100, 20})}, 0},
      {"edge to edge", {at(a, {10, 10, 100, 20}), at(b, {10, 30, 100, 20})}, 0},
      {"siblings collide", {at(a, {10, 10, 100, 20}), at(b, {60, 20, 100, 20})}, 1},
      {"child on its parent", {at(a, {10, 10, 100, 20}), at(child, {20, 12, 50, 10})}, 0},
      {"past the right edge", {at(a, {350, 10, 100, 20})}, 1},
      {"above the top", {at(a, {10, -8, 100, 20})}, 1},
      {"under an opaque window", {at(a, {10, 10, 100, 20}), at(b, {60, 20, 100, 20}), at(cover, {0, 0, 400, 300}, 1)}, 0},
      {"under a see-through window", {at(a, {10, 10, 100, 20}), at(b, {60, 20, 100, 20}), at(cover, {0, 0, 400, 300}, 0.5f)}, 1},
      {"a window's label over a dimmed text",
       {at(a, {10, 10, 100, 20}), at(cover, {0, 0, 400, 300}, 0.7f), at(label, {20, 12, 100, 20})}, 0},
      {"two dimmed texts still collide",
       {at(a, {10, 10, 100, 20}), at(b, {60, 20, 100, 20}), at(cover, {0, 0, 400, 300}, 0.7f)}, 1},
      {"a line still below the screen", {at(a, {10, 320, 100, 20})}, 0},
      {"a line crossing the bottom edge", {at(a, {10, 290, 100, 20})}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Faults(c.placed, screen).size(), c.faults) << c.what;
}

}  // namespace
}  // namespace zk
