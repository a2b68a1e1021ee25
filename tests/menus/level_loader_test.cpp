// The web build's waiting scene: the hint while any key or button is held, Escape's release
// returning at once, and the return after WaitTime seconds of game time.
#include <gtest/gtest.h>

#include "menus/level_loader.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

// Runs the waiting scene's script in a fixture set to the web platform and watches for the menu
// scene to replace it. The constructor wires the script and plays its first frame, so each test
// begins with a script that has already started. From there the ways back are tried apart:
// Escape's release under a long wait, and the wait itself with no input.
struct Loader {
  std::unique_ptr<test::Fixture> fx;
  SceneObject* panel;
  Animator* hint;
  LevelLoader* loader;

  explicit Loader(int waitTime = 3) {
    test::FixtureOptions o;
    o.platform = RuntimePlatform::Web;
    fx = std::make_unique<test::Fixture>(o);
    panel = fx->Object("LoadingPanel");
    panel->SetActive(false);
    hint = fx->Add<Animator>(fx->Object("Hint"));
    // Shown beforehand, so that a hidden cursor later can only be the script's doing.
    Cursor::SetVisible(true);
    loader = fx->Add<LevelLoader>(fx->Object("Loader"));
    loader->WaitTime = waitTime;
    loader->loadingPanel = panel;
    loader->confirmation = hint;
    fx->Step(1);
  }
  bool Returned() const { return fx->World().SceneName() == "MainMenuWebGL"; }
};

TEST(LevelLoader, StartHidesTheCursor) {
  Loader l;
  EXPECT_FALSE(Cursor::Visible());
  EXPECT_FALSE(l.Returned());
}

TEST(LevelLoader, TheHintShowsWhileAnyKeyOrButtonIsHeld) {
  struct Case {
    bool key;
    const char* name;
  };
  // Two keys and one named button, since the two kinds of input reach the fixture by different
  // calls.
  for (const Case c : {Case{true, "space"}, Case{true, "a"}, Case{false, "Shoot"}}) {
    Loader l;
    EXPECT_FALSE(l.hint->GetBool("Show"));
    if (c.key) l.fx->Input().KeyDown(c.name);
    else l.fx->Input().Press(c.name);
    l.fx->Step(1);
    EXPECT_TRUE(l.hint->GetBool("Show")) << c.name;
    l.fx->Step(5);
    EXPECT_TRUE(l.hint->GetBool("Show")) << c.name << " still held";
    if (c.key) l.fx->Input().KeyUp(c.name);
    else l.fx->Input().Release(c.name);
    l.fx->Step(1);
    EXPECT_FALSE(l.hint->GetBool("Show")) << c.name;
    EXPECT_FALSE(l.Returned()) << c.name << " is not Escape";
  }
}

TEST(LevelLoader, ReleasingEscapeReturnsAtOnceButPressingItDoesNot) {
  // A wait of 60 s cannot run out in these two frames, so the return can only come from the key.
  Loader l(60);
  l.fx->Input().KeyDown("escape");
  l.fx->Step(1);
  EXPECT_FALSE(l.panel->ActiveSelf());
  EXPECT_FALSE(l.Returned());
  l.fx->Input().KeyUp("escape");
  l.fx->Step(1);
  EXPECT_TRUE(l.Returned());
}

TEST(LevelLoader, WithNoInputTheMenuReturnsAfterWaitTimeSecondsOfGameTime) {
  Loader l(3);
  // The two checks stand on either side of the 3 s wait, at about 2.8 and 3.2 s.
  l.fx->StepSeconds(2.8);
  EXPECT_FALSE(l.Returned());
  EXPECT_FALSE(l.panel->ActiveSelf());
  l.fx->StepSeconds(0.4);
  EXPECT_TRUE(l.Returned());
}

TEST(LevelLoader, TheWaitStandsStillWhileTheGameIsPaused) {
  Loader l(1);
  Time::SetTimeScale(0);
  // Three seconds would be triple the wait if paused time counted. Once the scale is back at 1, a
  // further 1.2 s covers the whole wait of 1 s.
  l.fx->StepSeconds(3);
  EXPECT_FALSE(l.Returned());
  Time::SetTimeScale(1);
  l.fx->StepSeconds(1.2);
  EXPECT_TRUE(l.Returned());
}

}  // namespace
}  // namespace zk
