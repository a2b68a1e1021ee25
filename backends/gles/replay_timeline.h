// The timeline of a run being watched, drawn along the bottom of the screen over the game: play
// or pause, slower and faster (×0.25 to ×8), the time, and a track to drag along, with a mark
// for every hit, kill, pickup, trophy and the death. No GL here: UI draws and where to click.
#pragma once

#include <string>
#include <vector>

#include "backends/gles/render_frame.h"
#include "engine/core/run_recorder.h"

namespace zk::gles {

// The speeds a run plays at, slowest first; kNormalSpeed is ×1.
inline constexpr double kReplaySpeeds[] = {0.25, 0.5, 1, 2, 4, 8};
inline constexpr int kNormalSpeed = 2;
inline constexpr int kSpeedCount = static_cast<int>(sizeof(kReplaySpeeds) / sizeof(kReplaySpeeds[0]));

struct TimelineState {
  std::string title;           // what is being watched ("ScoreMode, seed 2")
  long long frame = 0;         // the frame shown, from 0
  long long length = 1;        // the run's frames
  double frameSeconds = 1.0 / 60.0;
  bool paused = false;
  int speed = kNormalSpeed;    // into kReplaySpeeds
  std::vector<zk::engine::RunMark> marks;
};

// Where the timeline's parts are on a `screen` of framebuffer pixels. On a wide screen the
// legend of the marks stands at the right of the buttons; on a narrow one (a phone held upright)
// the parts are drawn larger and the legend takes a row of its own under them.
struct TimelineLayout {
  Rect panel, play, slower, faster, speedLabel, time, track, legend;
  float scale = 1;
};
TimelineLayout LayTimeline(glm::vec2 screen);

// Appends the timeline's draws to `ui`.
void AddTimeline(const TimelineState& state, glm::vec2 screen, std::vector<UiDraw>& ui);
// The frame a point on the track stands for (clamped to the run).
long long TimelineFrameAt(const TimelineLayout& layout, float x, long long length);
// "1:02.5": minutes, seconds and tenths.
std::string TimelineClock(double seconds);

}  // namespace zk::gles
