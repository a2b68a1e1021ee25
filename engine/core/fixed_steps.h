// Live play steps the world by the fixed frame duration, as many steps as the time passed calls
// for, so that a round played live replays headless (and its run verifies) to the same state.
#pragma once

#include <algorithm>

namespace zk::engine {

class FixedSteps {
 public:
  // At most `mostSteps` a call: a stall (a dragged window) is not caught up, and a machine too slow
  // for the steps plays slower rather than spending each frame on more of them.
  explicit FixedSteps(double dt, int mostSteps = 2) : dt_(dt), most_(mostSteps) {}
  // The steps due after `elapsed` seconds of real time since the last call.
  int Due(double elapsed) {
    owed_ += std::clamp(elapsed, 0.0, most_ * dt_);
    // A display a little faster than the step still gets one step a frame, not a skipped one
    // now and then: a step may come a tenth of itself early.
    int n = static_cast<int>((owed_ + dt_ * 0.1) / dt_);
    n = std::min(n, most_);
    owed_ = std::max(owed_ - n * dt_, -dt_ * 0.1);
    return n;
  }

 private:
  double dt_;
  int most_;
  double owed_ = 0;
};

}  // namespace zk::engine
