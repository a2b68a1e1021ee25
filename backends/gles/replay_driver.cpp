// Driving a watched run from the timeline and the keys.
#include "backends/gles/replay_driver.h"

#include <algorithm>

namespace zk::gles {

namespace {
bool Inside(const Rect& r, glm::vec2 p) { return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height; }
// The most frames a shown frame plays: ×8 on a slow display still keeps up.
constexpr int kMostFramesAShownFrame = 64;
constexpr double kJumpSeconds = 5;
}  // namespace

ReplayDriver::ReplayDriver(engine::RunReplay& replay, double dt, std::string title)
    : replay_(replay), dt_(dt), steps_(dt, kMostFramesAShownFrame) {
  state_.title = std::move(title);
  state_.length = replay.Length();
  state_.frameSeconds = dt;
  state_.marks = replay.Marks();
}

const TimelineState& ReplayDriver::State() {
  state_.frame = replay_.Frame();
  return state_;
}

void ReplayDriver::Frame(double elapsed, const ReplayInput& in, glm::vec2 screen) {
  const TimelineLayout layout = LayTimeline(screen);
  const auto playPause = [this] {
    // Play at the end starts the run again from its beginning.
    if (state_.paused && replay_.AtEnd()) replay_.Seek(0);
    state_.paused = !state_.paused;
  };
  // The track takes a press a little around it, so it is easy to catch, at its ends too.
  Rect grab = layout.track;
  grab.x -= grab.height;
  grab.width += 2 * grab.height;
  grab.y -= grab.height * 0.75f;
  grab.height *= 2.5f;
  if (in.pressed) {
    if (Inside(layout.play, in.pointer)) playPause();
    else if (Inside(layout.slower, in.pointer)) state_.speed = std::max(0, state_.speed - 1);
    else if (Inside(layout.faster, in.pointer)) state_.speed = std::min(kSpeedCount - 1, state_.speed + 1);
    else if (Inside(grab, in.pointer)) dragging_ = true;
  }
  if (in.playPause) playPause();
  if (in.faster) state_.speed = std::min(kSpeedCount - 1, state_.speed + 1);
  if (in.slower) state_.speed = std::max(0, state_.speed - 1);
  const long long jump = static_cast<long long>(kJumpSeconds / dt_ + 0.5);
  if (in.back) replay_.Seek(replay_.Frame() - jump);
  if (in.on) replay_.Seek(replay_.Frame() + jump);
  if (in.start) replay_.Seek(0);

  if (dragging_) {
    // Seeking is replaying to the frame unseen: the world under the handle is the run's own.
    const long long target = TimelineFrameAt(layout, in.pointer.x, replay_.Length());
    if (target != replay_.Frame()) replay_.Seek(target);
    steps_ = engine::FixedSteps(dt_, kMostFramesAShownFrame);
    // A click on the track (down and up within one frame) seeks too, then lets go.
    if (!in.held) dragging_ = false;
    return;
  }
  if (state_.paused) return;
  const int n = steps_.Due(elapsed * kReplaySpeeds[state_.speed]);
  for (int i = 0; i < n; ++i) replay_.Step(false);
  if (replay_.AtEnd()) state_.paused = true;
}

}  // namespace zk::gles
