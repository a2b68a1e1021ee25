// A watched run's frames: the window's input to the timeline, the run to the renderer.
#include "backends/gles/replay_watch.h"

#include <utility>

namespace zk::gles {

// Plays a recorded run in the window. Open builds the replay, puts a driver over it and hangs the
// timeline on the scene renderer; the caller then runs Frame once per loop until it returns false.
// Frame turns the window's input into a ReplayInput, advances the driver by the time passed and
// draws the replay's world. The window and devices are held by reference and must outlive the
// watch.
std::unique_ptr<ReplayWatch> ReplayWatch::Open(const RunRecord& run, engine::WorldConfig config,
                                               engine::Devices devices, double dt, GlWindow& window,
                                               WindowDevices& shown, std::string& error) {
  std::unique_ptr<ReplayWatch> watch(new ReplayWatch(window, shown));
  watch->replay_ = engine::RunReplay::Open(run, std::move(config), std::move(devices), dt, error);
  // The watch is destroyed here with driver_ still null, so its destructor leaves the renderer's
  // overlay alone.
  if (!watch->replay_) return nullptr;
  watch->driver_ = std::make_unique<ReplayDriver>(*watch->replay_, dt, run.scene + ", seed " + std::to_string(run.seed));
  window.SetCursorLocked(false);
  window.SetCursorVisible(true);
  ReplayDriver& driver = *watch->driver_;
  shown.scene->SetOverlay([&driver](glm::vec2 screen, std::vector<UiDraw>& ui) { AddTimeline(driver.State(), screen, ui); },
                          [](glm::vec2 screen) { return LayTimeline(screen).panel.height; });
  watch->last_ = window.Time();
  return watch;
}

ReplayWatch::~ReplayWatch() {
  // The overlay refers to the driver, so it must go before the members are destroyed.
  if (driver_) shown_.scene->SetOverlay(nullptr);
}

bool ReplayWatch::Frame() {
  window_.PollInput();
  const InputState& keys = window_.Input();
  if (keys.WasKeyPressed("escape")) return false;
  const glm::vec2 windowSize(window_.WindowSize()), framebuffer(window_.FramebufferSize());
  // A 800x600 window with a 1600x1200 framebuffer gives 2; a zero-sized window would divide by
  // zero.
  const glm::vec2 ratio = windowSize.x > 0 && windowSize.y > 0 ? framebuffer / windowSize : glm::vec2(1.0f);
  ReplayInput input;
  input.pointer = keys.mousePosition * ratio;
  input.pressed = keys.mousePressed[0];
  input.held = keys.mouseDown[0];
  input.playPause = keys.WasKeyPressed("space");
  input.back = keys.WasKeyPressed("left");
  input.on = keys.WasKeyPressed("right");
  input.faster = keys.WasKeyPressed("up");
  input.slower = keys.WasKeyPressed("down");
  input.start = keys.WasKeyPressed("home");
  const double now = window_.Time();
  driver_->Frame(now - last_, input, framebuffer);
  last_ = now;
  shown_.scene->Draw(replay_->GetWorld());
  return true;
}

}  // namespace zk::gles
