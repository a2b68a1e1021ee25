// Window input: sampled once a frame by the World, actions run right after sampling.
#include "backends/desktop/window_input.h"

#include <algorithm>

#include "backends/desktop/widget_layout.h"
#include "engine/core/physics_bridge.h"
#include "engine/core/world.h"
#include "engine/headless/input_script.h"
#include "platform/platform.h"

namespace zarnik::desktop {

// The layout is computed afresh for screenSize, so point must be in those same pixels. The first
// component found decides, Button before Toggle before InputField; a control with none of them is
// still returned, and the caller records it as clicked.
zk::SceneObject* ClickAt(zk::engine::World& world, glm::vec2 screenSize, glm::vec2 point) {
  zk::SceneObject* control = ControlAt(LayoutWidgets(world, screenSize), point);
  if (!control) return nullptr;
  if (auto* b = control->GetComponent<zk::Button>()) b->Click();
  else if (auto* t = control->GetComponent<zk::Toggle>()) t->Click();
  else if (auto* f = control->GetComponent<zk::InputField>()) zk::engine::FocusField(world, f);
  return control;
}

// Returns null without a camera or when the ray meets no object within kUseReach; otherwise the
// object hit gets the message, whatever it is.
zk::SceneObject* UseAction(zk::engine::World& world) {
  zk::SceneObject* cam = world.FindWithTag("MainCamera");
  if (!cam) return nullptr;
  zk::RayHit hit;
  if (!world.Physics().Raycast(cam->Position(), cam->Forward(), kUseReach, zk::Physics::DefaultRaycastLayers(), hit) ||
      !hit.object)
    return nullptr;
  world.SendMessage(hit.object, "ACTION", {});
  return hit.object;
}

WindowInput::WindowInput(GlWindow& window, InputBindings bindings, InputRecorder* recorder)
    : window_(window), mapper_(std::move(bindings)), recorder_(recorder) {}

namespace {
void Erase(std::vector<std::string>& list, const std::string& name) {
  list.erase(std::remove(list.begin(), list.end(), name), list.end());
}
}  // namespace

zk::engine::InputFrame WindowInput::Sample(long long frame) {
  zk::engine::InputFrame f = mapper_.Map(window_.Input());
  move_ = navigation_.Read(window_.Input());
  // A press that goes to a focused control must not reach the game as "Submit" as well. The flag
  // outlives this frame because the key usually stays down for several.
  if (move_ == NavMove::Press && navigation_.Focused()) holdSubmit_ = true;
  if (holdSubmit_) {
    const auto has = [](const std::vector<std::string>& list) {
      return std::find(list.begin(), list.end(), "Submit") != list.end();
    };
    // Until its release (or at once, when the key that pressed is no "Submit" at all).
    const bool over = has(f.buttonsUp) || (!has(f.buttonsDown) && !has(f.buttonsHeld));
    // The lists are emptied only after over has read them. With "Submit" in buttonsUp, over is
    // true, yet that release is still erased here; the next press gets through.
    Erase(f.buttonsDown, "Submit");
    Erase(f.buttonsHeld, "Submit");
    Erase(f.buttonsUp, "Submit");
    if (over) holdSubmit_ = false;
  }
  // Recorded after the erasing, so the recorder gets the same frame as the caller.
  if (recorder_) recorder_->Frame(frame, f);
  return f;
}

// Needs Sample first in the same frame: it leaves the move_ that is used up here.
void WindowInput::RunActions(long long frame, zk::engine::World& world) {
  if (mapper_.ClickDown() && !world.CursorLocked()) {
    // Mouse positions are in window pixels; the interface is laid out in framebuffer pixels.
    const glm::vec2 windowSize(window_.WindowSize()), framebuffer(window_.FramebufferSize());
    // An 800x600 window with a 1600x1200 framebuffer gives a ratio of 2, so the mouse at (100, 50)
    // clicks at (200, 100). A window without size uses 1 and avoids dividing by zero.
    const glm::vec2 ratio = windowSize.x > 0 && windowSize.y > 0 ? framebuffer / windowSize : glm::vec2(1.0f);
    if (zk::SceneObject* o = ClickAt(world, framebuffer, window_.Input().mousePosition * ratio); o && recorder_)
      recorder_->Action(frame, "click", o->Name());
  }
  if (world.CursorLocked()) {
    navigation_.Clear();
  } else if (move_ != NavMove::None || navigation_.Focused()) {
    const glm::vec2 framebuffer(window_.FramebufferSize());
    if (zk::SceneObject* o = navigation_.Apply(LayoutWidgets(world, framebuffer), move_)) {
      if (auto* b = o->GetComponent<zk::Button>()) b->Click();
      else if (auto* t = o->GetComponent<zk::Toggle>()) t->Click();
      if (recorder_) recorder_->Action(frame, "click", o->Name());
    }
  }
  // Cleared so that one key press cannot act twice.
  move_ = NavMove::None;
  if (mapper_.UseDown())
    if (zk::SceneObject* o = UseAction(world); o && recorder_) recorder_->Action(frame, "use", o->Name());
}

void WindowInput::SetCursor(bool locked, bool visible) {
  window_.SetCursorLocked(locked);
  window_.SetCursorVisible(visible);
}

}  // namespace zarnik::desktop
