// The timeline under the player's hand: a click or a drag on the track seeks, the buttons and
// keys pause, play and change the speed, and the run plays on at its speed.
#include "backends/gles/replay_driver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zk::app {
namespace {

using gles::ReplayDriver;
using gles::ReplayInput;

constexpr double kDt = 1.0 / 60.0;
const glm::vec2 kScreen{1280.0f, 720.0f};

std::unique_ptr<engine::RunReplay> ArenaReplay() {
  std::ifstream in(std::string(ZARNIK_ASSETS_DIR) + "/demo/arena.input");
  std::stringstream text;
  text << in.rdbuf();
  engine::WorldConfig config;
  config.assetsDir = ZARNIK_ASSETS_DIR;
  std::string error;
  auto replay = engine::RunReplay::Open({text.str(), 1, "ScoreMode", "t"}, config, {}, kDt, error);
  EXPECT_TRUE(replay) << error;
  return replay;
}

// A point on the track, `t` of the way along it.
glm::vec2 OnTrack(float t) {
  const gles::TimelineLayout l = gles::LayTimeline(kScreen);
  return {l.track.x + l.track.width * t, l.track.y + l.track.height * 0.5f};
}
glm::vec2 CentreOf(const gles::Rect& r) { return r.Center(); }

TEST(ReplayDriver, TheTrackSeeksWhereItIsClickedOrDraggedTo) {
  auto replay = ArenaReplay();
  ASSERT_TRUE(replay);
  ReplayDriver driver(*replay, kDt, "test");
  const long long length = replay->Length();

  // A click: down and up within one frame.
  ReplayInput click;
  click.pointer = OnTrack(0.5f);
  click.pressed = true;
  driver.Frame(0, click, kScreen);
  EXPECT_NEAR(static_cast<double>(replay->Frame()), length * 0.5, 1.0);
  EXPECT_FALSE(driver.Dragging());

  // A drag back to a quarter, then on to three quarters: the run follows the handle.
  ReplayInput drag;
  drag.pointer = OnTrack(0.25f);
  drag.pressed = drag.held = true;
  driver.Frame(kDt, drag, kScreen);
  EXPECT_NEAR(static_cast<double>(replay->Frame()), length * 0.25, 1.0);
  drag.pressed = false;
  drag.pointer = OnTrack(0.75f);
  driver.Frame(kDt, drag, kScreen);
  EXPECT_NEAR(static_cast<double>(replay->Frame()), length * 0.75, 1.0);
  // While the handle is held the run does not play on under it.
  driver.Frame(1.0, drag, kScreen);
  EXPECT_NEAR(static_cast<double>(replay->Frame()), length * 0.75, 1.0);
}

TEST(ReplayDriver, TheButtonsAndKeysPauseAndSetTheSpeed) {
  struct Case {
    const char* name;
    int slowerPresses, fasterPresses;
    long long framesInASecond;
  };
  const Case cases[] = {
      {"at x1", 0, 0, 60},
      {"at x0.25", 2, 0, 15},
      {"at x8", 0, 3, 480},
      {"no faster than x8", 0, 9, 480},
  };
  const gles::TimelineLayout l = gles::LayTimeline(kScreen);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto replay = ArenaReplay();
    ASSERT_TRUE(replay);
    ReplayDriver driver(*replay, kDt, "test");
    for (int i = 0; i < c.slowerPresses + c.fasterPresses; ++i) {
      ReplayInput press;
      press.pointer = CentreOf(i < c.slowerPresses ? l.slower : l.faster);
      press.pressed = true;
      driver.Frame(0, press, kScreen);
    }
    // A second of real time in twenty shown frames.
    for (int i = 0; i < 20; ++i) driver.Frame(0.05, {}, kScreen);
    EXPECT_EQ(replay->Frame(), c.framesInASecond);
  }

  auto replay = ArenaReplay();
  ASSERT_TRUE(replay);
  ReplayDriver driver(*replay, kDt, "test");
  ReplayInput pause;
  pause.pointer = CentreOf(l.play);
  pause.pressed = true;
  driver.Frame(0, pause, kScreen);
  EXPECT_TRUE(driver.State().paused);
  driver.Frame(1.0, {}, kScreen);
  EXPECT_EQ(replay->Frame(), 0);
  ReplayInput keys;
  keys.on = true;  // five seconds on, paused still
  driver.Frame(0, keys, kScreen);
  EXPECT_EQ(replay->Frame(), 300);
  keys = {};
  keys.playPause = true;
  driver.Frame(0, keys, kScreen);
  EXPECT_FALSE(driver.State().paused);
  keys = {};
  keys.back = true;
  driver.Frame(0, keys, kScreen);
  EXPECT_EQ(replay->Frame(), 0);
}

TEST(ReplayDriver, AtTheEndTheRunPausesAndPlayStartsItAgain) {
  auto replay = ArenaReplay();
  ASSERT_TRUE(replay);
  ReplayDriver driver(*replay, kDt, "test");
  ReplayInput end;
  end.pointer = OnTrack(1.0f);
  end.pressed = true;
  driver.Frame(0, end, kScreen);
  driver.Frame(kDt, {}, kScreen);
  EXPECT_TRUE(replay->AtEnd());
  EXPECT_TRUE(driver.State().paused);
  ReplayInput play;
  play.playPause = true;
  driver.Frame(0, play, kScreen);
  EXPECT_FALSE(driver.State().paused);
  EXPECT_EQ(replay->Frame(), 0);
}

}  // namespace
}  // namespace zk::app
