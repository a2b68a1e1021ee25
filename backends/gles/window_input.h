// The input device of the desktop and the page: the window's keys, mouse and gamepad through the
// bindings; clicks on the interface while the cursor is free; the use action; the window's own
// keys (F3, Alt+Enter); cursor lock and visibility.
#pragma once

#include <glm/glm.hpp>

#include "backends/gles/gl_window.h"
#include "backends/gles/input_mapper.h"
#include "backends/gles/input_recorder.h"
#include "backends/gles/menu_navigation.h"
#include "engine/core/devices.h"
#include "engine/core/ui_actions.h"

namespace zk {
class SceneObject;
}
namespace zk::service {
class ServiceWindows;
}

namespace zk::gles {

class DeviceOptions;
class SceneRenderer;

// How far the use action reaches from the camera; world units.
inline constexpr float kUseReach = zk::engine::kUseReach;

// Clicks the topmost control under `point` (framebuffer pixels of a `screenSize` screen): a
// button or switch is clicked, a text field takes the focus. The control, or none.
zk::SceneObject* ClickAt(zk::engine::World& world, glm::vec2 screenSize, glm::vec2 point);
// The use action: "ACTION" to what a ray from the camera along its forward strikes within reach
// (default ray layers). The object struck, or none.
zk::SceneObject* UseAction(zk::engine::World& world);

// A click that a control took: the buttons bound to the left mouse button are taken out of this
// frame and left out of the next ones until the mouse button is let go.
void ConsumeClick(zk::engine::World& world, InputMapper& mapper);

class WindowInput : public zk::engine::InputSource {
 public:
  WindowInput(GlWindow& window, InputBindings bindings, InputRecorder* recorder = nullptr);

  zk::engine::InputFrame Sample(long long frame) override;
  void RunActions(long long frame, zk::engine::World& world) override;
  void SetCursor(bool locked, bool visible) override;
  void SetBindings(InputBindings bindings) { mapper_.SetBindings(std::move(bindings)); }
  // The control the keyboard or pad focus is on, for the highlight; none while the mouse rules.
  const zk::SceneObject* Focused() const { return navigation_.Focused(); }
  // While one of the service's windows is open it takes the clicks and the typing, and the
  // game gets no input.
  void SetServiceWindows(zk::service::ServiceWindows* windows) { serviceWindows_ = windows; }
  // The options whose waiting action a mouse button binds (keys reach them through the world).
  void SetOptions(zk::engine::OptionsDevice* options) { options_ = options; }
  // Where the window's own keys act: F3 on the frame times the scene renderer shows, Alt+Enter
  // on the fullscreen option. Either may be null.
  void SetWindowKeys(SceneRenderer* scene, DeviceOptions* windowOptions) {
    scene_ = scene;
    windowOptions_ = windowOptions;
  }

 private:
  GlWindow& window_;
  InputMapper mapper_;
  InputRecorder* recorder_;
  MenuNavigation navigation_;
  NavMove move_ = NavMove::None;
  bool holdSubmit_ = false;  // Enter pressed the focused control: its "Submit" goes nowhere
  zk::engine::OptionsDevice* options_ = nullptr;
  bool boundByClick_ = false;  // this frame's mouse press bound an action: it clicks nothing
  zk::service::ServiceWindows* serviceWindows_ = nullptr;
  SceneRenderer* scene_ = nullptr;
  DeviceOptions* windowOptions_ = nullptr;
  bool gameCursorLocked_ = false, gameCursorVisible_ = true;
  bool serviceHadCursor_ = false;
};

}  // namespace zk::gles
