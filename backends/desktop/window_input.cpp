// Window input: sampled once a frame by the World, actions run right after sampling.
#include "backends/desktop/window_input.h"

#include "backends/desktop/service_view.h"
#include "backends/desktop/widget_layout.h"
#include "service/device/service_windows.h"
#include "engine/core/physics_bridge.h"
#include "engine/core/world.h"
#include "engine/headless/input_script.h"
#include "platform/platform.h"

namespace zarnik::desktop {

zk::SceneObject* ClickAt(zk::engine::World& world, glm::vec2 screenSize, glm::vec2 point) {
  zk::SceneObject* control = ControlAt(LayoutWidgets(world, screenSize), point);
  if (!control) return nullptr;
  if (auto* b = control->GetComponent<zk::Button>()) b->Click();
  else if (auto* t = control->GetComponent<zk::Toggle>()) t->Click();
  else if (auto* f = control->GetComponent<zk::InputField>()) zk::engine::FocusField(world, f);
  return control;
}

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

zk::engine::InputFrame WindowInput::Sample(long long frame) {
  zk::engine::InputFrame f = mapper_.Map(window_.Input());
  if (serviceWindows_ && serviceWindows_->IsOpen()) {
    auto down = [&](const char* key) {
      for (const std::string& k : f.keysDown)
        if (k == key) return true;
      return false;
    };
    serviceWindows_->Type(f.typedText, down("backspace"), down("enter") || down("keypadenter"), down("escape"),
                          down("tab"));
    // The window has the cursor; the game hears nothing of this frame.
    if (!serviceHadCursor_) {
      window_.SetCursorLocked(false);
      window_.SetCursorVisible(true);
      serviceHadCursor_ = true;
    }
    f = {};
  } else if (serviceHadCursor_) {
    serviceHadCursor_ = false;
    window_.SetCursorLocked(gameCursorLocked_);
    window_.SetCursorVisible(gameCursorVisible_);
  }
  if (recorder_) recorder_->Frame(frame, f);
  return f;
}

void WindowInput::RunActions(long long frame, zk::engine::World& world) {
  if (serviceWindows_ && serviceWindows_->IsOpen()) {
    if (mapper_.ClickDown()) {
      const glm::vec2 windowSize(window_.WindowSize()), framebuffer(window_.FramebufferSize());
      const glm::vec2 ratio = windowSize.x > 0 && windowSize.y > 0 ? framebuffer / windowSize : glm::vec2(1.0f);
      std::vector<UiDraw> scratch;
      const auto hits = AddServiceWindow(*serviceWindows_, framebuffer, 0.0, scratch);
      if (const ServiceHit* hit = ServiceControlAt(hits, window_.Input().mousePosition * ratio))
        serviceWindows_->Click(hit->control);
    }
    return;
  }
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
  gameCursorLocked_ = locked;
  gameCursorVisible_ = visible;
  if (serviceHadCursor_) return;  // given back when the service's window closes
  window_.SetCursorLocked(locked);
  window_.SetCursorVisible(visible);
}

}  // namespace zarnik::desktop
