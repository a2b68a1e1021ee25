// Window input: sampled once a frame by the World, actions run right after sampling.
#include "backends/gles/window_input.h"

#include <algorithm>

#include "backends/gles/device_options.h"
#include "backends/gles/scene_renderer.h"
#include "backends/gles/service_view.h"
#include "backends/gles/widget_layout.h"
#include "backends/gles/window_keys.h"
#include "engine/core/ui_actions.h"
#include "engine/core/world.h"
#include "platform/platform.h"
#include "service/device/service_windows.h"

namespace zk::gles {

// The control under the pointer is the desktop's to find (it lays the interface out); what the
// click and the use action then do is the engine's, the same as for input scripts and the web.
zk::SceneObject* ClickAt(zk::engine::World& world, glm::vec2 screenSize, glm::vec2 point) {
  zk::SceneObject* control = ControlAt(LayoutWidgets(world, screenSize), point);
  if (!control) return nullptr;
  return zk::engine::ClickControl(world, *control) ? control : nullptr;
}

zk::SceneObject* UseAction(zk::engine::World& world) { return zk::engine::UseFromCamera(world, kUseReach); }

void ConsumeClick(zk::engine::World& world, InputMapper& mapper) {
  for (const std::string& button : mapper.ClickButtons()) {
    world.ConsumeButton(button);
    mapper.Swallow(button);
  }
}

WindowInput::WindowInput(GlWindow& window, InputBindings bindings, InputRecorder* recorder)
    : window_(window), mapper_(std::move(bindings)), recorder_(recorder) {}

namespace {
void Erase(std::vector<std::string>& list, const std::string& name) {
  list.erase(std::remove(list.begin(), list.end(), name), list.end());
}
}  // namespace

zk::engine::InputFrame WindowInput::Sample(long long) {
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
    move_ = NavMove::None;
  } else {
    if (serviceHadCursor_) {
      serviceHadCursor_ = false;
      window_.SetCursorLocked(gameCursorLocked_);
      window_.SetCursorVisible(gameCursorVisible_);
    }
    move_ = navigation_.Read(window_.Input());
    if (options_ && !options_->Rebinding().empty()) {
      static const char* kMouse[3] = {"Mouse Left", "Mouse Right", "Mouse Middle"};
      for (int i = 0; i < 3; ++i) {
        if (!window_.Input().mousePressed[static_cast<std::size_t>(i)]) continue;
        // The press is taken for the binding: no button of the game hears it, nothing is clicked.
        for (const auto& [button, list] : mapper_.Bindings().buttons)
          for (const InputBinding& b : list)
            if (b.kind == InputBinding::Kind::Mouse && b.code == i) {
              mapper_.Swallow(button);
              Erase(f.buttonsDown, button);
              Erase(f.buttonsHeld, button);
            }
        options_->ControlPressed(kMouse[i]);
        boundByClick_ = true;
        break;
      }
    }
  }
  if (move_ == NavMove::Press && navigation_.Focused()) holdSubmit_ = true;
  if (holdSubmit_) {
    const auto has = [](const std::vector<std::string>& list) {
      return std::find(list.begin(), list.end(), "Submit") != list.end();
    };
    // Until its release (or at once, when the key that pressed is no "Submit" at all).
    const bool over = has(f.buttonsUp) || (!has(f.buttonsDown) && !has(f.buttonsHeld));
    Erase(f.buttonsDown, "Submit");
    Erase(f.buttonsHeld, "Submit");
    Erase(f.buttonsUp, "Submit");
    if (over) holdSubmit_ = false;
  }
  return f;
}

void WindowInput::RunActions(long long frame, zk::engine::World& world) {
  const bool bound = std::exchange(boundByClick_, false);
  // The window's own keys act whatever has the input, a service window included.
  for (const WindowKey key : WindowKeysPressed(window_.Input())) {
    if (key == WindowKey::FrameTimes && scene_) scene_->ToggleFrameTimes();
    if (key == WindowKey::Fullscreen && windowOptions_) windowOptions_->ToggleFullscreen();
  }
  if (serviceWindows_ && serviceWindows_->IsOpen()) {
    if (mapper_.ClickDown()) {
      const glm::vec2 windowSize(window_.WindowSize()), framebuffer(window_.FramebufferSize());
      const glm::vec2 ratio = windowSize.x > 0 && windowSize.y > 0 ? framebuffer / windowSize : glm::vec2(1.0f);
      std::vector<UiDraw> scratch;
      const auto hits = AddServiceWindow(*serviceWindows_, framebuffer, 0.0, scratch);
      if (const ServiceHit* hit = ServiceControlAt(hits, window_.Input().mousePosition * ratio))
        serviceWindows_->Click(hit->control, hit->row);
    }
    return;
  }
  if (mapper_.ClickDown() && !world.CursorLocked() && !bound) {
    // Mouse positions are in window pixels; the interface is laid out in framebuffer pixels.
    const glm::vec2 windowSize(window_.WindowSize()), framebuffer(window_.FramebufferSize());
    const glm::vec2 ratio = windowSize.x > 0 && windowSize.y > 0 ? framebuffer / windowSize : glm::vec2(1.0f);
    if (zk::SceneObject* o = ClickAt(world, framebuffer, window_.Input().mousePosition * ratio)) {
      // The click worked a control: the same press is no punch or shot in the game.
      ConsumeClick(world, mapper_);
      if (recorder_) recorder_->Action(frame, "click", o->Name());
    }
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
  move_ = NavMove::None;
  if (mapper_.UseDown())
    if (zk::SceneObject* o = UseAction(world); o && recorder_) recorder_->Action(frame, "use", o->Name());
  // Recorded as the game saw it, without the presses the interface took.
  if (recorder_) recorder_->Frame(frame, world.InputNow());
}

void WindowInput::SetCursor(bool locked, bool visible) {
  gameCursorLocked_ = locked;
  gameCursorVisible_ = visible;
  if (serviceHadCursor_) return;  // given back when the service's window closes
  window_.SetCursorLocked(locked);
  window_.SetCursorVisible(visible);
}

}  // namespace zk::gles
