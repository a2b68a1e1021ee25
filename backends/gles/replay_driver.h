// What the player does to a run being watched, frame by frame: the timeline's buttons and track
// under the mouse, and the keys (Space plays or pauses, Left and Right go five seconds back or
// on, Up and Down play faster or slower, Home goes to the start). No window here.
#pragma once

#include <glm/glm.hpp>

#include "backends/gles/replay_timeline.h"
#include "engine/core/fixed_steps.h"
#include "engine/headless/run_replay.h"

namespace zk::gles {

struct ReplayInput {
  glm::vec2 pointer{-1.0f};  // framebuffer pixels
  bool pressed = false;      // the left button went down this frame
  bool held = false;         // it is down
  bool playPause = false, back = false, on = false, faster = false, slower = false, start = false;
};

class ReplayDriver {
 public:
  ReplayDriver(engine::RunReplay& replay, double dt, std::string title);
  // One frame shown on a `screen` of pixels, `elapsed` real seconds after the last: the input
  // acts, then the run plays on at its speed (none of its frames drawn: the caller draws).
  void Frame(double elapsed, const ReplayInput& input, glm::vec2 screen);
  // The timeline as it stands (the frame follows the run).
  const TimelineState& State();
  bool Dragging() const { return dragging_; }

 private:
  engine::RunReplay& replay_;
  double dt_;
  TimelineState state_;
  engine::FixedSteps steps_;
  bool dragging_ = false;
};

}  // namespace zk::gles
