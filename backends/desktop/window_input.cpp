// Window input: sampled once a frame by the World, actions run right after sampling.
#include "backends/desktop/window_input.h"

#include "backends/desktop/widget_layout.h"
#include "engine/core/ui_actions.h"
#include "engine/core/world.h"
#include "platform/platform.h"

namespace zk::desktop {

// The control under the pointer is the desktop's to find (it lays the interface out); what the
// click and the use action then do is the engine's, the same as for input scripts and the web.
zk::SceneObject* ClickAt(zk::engine::World& world, glm::vec2 screenSize, glm::vec2 point) {
  zk::SceneObject* control = ControlAt(LayoutWidgets(world, screenSize), point);
  if (!control) return nullptr;
  zk::engine::ClickControl(world, *control);
  return control;
}

zk::SceneObject* UseAction(zk::engine::World& world) { return zk::engine::UseFromCamera(world, kUseReach); }

WindowInput::WindowInput(GlWindow& window, InputBindings bindings, InputRecorder* recorder)
    : window_(window), mapper_(std::move(bindings)), recorder_(recorder) {}

zk::engine::InputFrame WindowInput::Sample(long long frame) {
  zk::engine::InputFrame f = mapper_.Map(window_.Input());
  if (recorder_) recorder_->Frame(frame, f);
  return f;
}

void WindowInput::RunActions(long long frame, zk::engine::World& world) {
  if (mapper_.ClickDown() && !world.CursorLocked()) {
    // Mouse positions are in window pixels; the interface is laid out in framebuffer pixels.
    const glm::vec2 windowSize(window_.WindowSize()), framebuffer(window_.FramebufferSize());
    const glm::vec2 ratio = windowSize.x > 0 && windowSize.y > 0 ? framebuffer / windowSize : glm::vec2(1.0f);
    if (zk::SceneObject* o = ClickAt(world, framebuffer, window_.Input().mousePosition * ratio); o && recorder_)
      recorder_->Action(frame, "click", o->Name());
  }
  if (mapper_.UseDown())
    if (zk::SceneObject* o = UseAction(world); o && recorder_) recorder_->Action(frame, "use", o->Name());
}

void WindowInput::SetCursor(bool locked, bool visible) {
  window_.SetCursorLocked(locked);
  window_.SetCursorVisible(visible);
}

}  // namespace zk::desktop
