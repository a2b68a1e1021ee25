// A run watched in a window under its timeline: a world of its own that keeps and sends nothing,
// played by the run's own input while the window's mouse and keys work the timeline (Escape
// leaves). The desktop's window and the page each show its frames in their own loop.
#pragma once

#include <memory>
#include <string>

#include "backends/gles/gl_window.h"
#include "backends/gles/replay_driver.h"
#include "backends/gles/window_devices.h"
#include "engine/headless/run_replay.h"

namespace zk::gles {

class ReplayWatch {
 public:
  // The run in a world made from `config` and `devices` (the target's own, as RunReplay takes
  // them), drawn by `shown`'s renderer under the timeline. Null with `error` when the run cannot
  // be played. The cursor is freed for the timeline.
  static std::unique_ptr<ReplayWatch> Open(const RunRecord& run, engine::WorldConfig config, engine::Devices devices,
                                           double dt, GlWindow& window, WindowDevices& shown, std::string& error);
  ~ReplayWatch();  // the timeline leaves the renderer
  ReplayWatch(const ReplayWatch&) = delete;
  ReplayWatch& operator=(const ReplayWatch&) = delete;

  // One frame shown: the window's input is polled and works the timeline, the run plays on at
  // its speed and is drawn. False, with nothing drawn, when the player pressed Escape.
  bool Frame();
  engine::RunReplay& Replay() { return *replay_; }
  const TimelineState& Timeline() { return driver_->State(); }

 private:
  ReplayWatch(GlWindow& window, WindowDevices& shown) : window_(window), shown_(shown) {}
  GlWindow& window_;
  WindowDevices& shown_;
  std::unique_ptr<engine::RunReplay> replay_;
  std::unique_ptr<ReplayDriver> driver_;
  double last_ = 0;
};

}  // namespace zk::gles
