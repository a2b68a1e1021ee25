// Menus without the mouse: the arrow keys, the pad's d-pad or left stick move a focus between
// the buttons and switches a click could reach, Enter or the pad's A presses the focused one.
#pragma once

#include <vector>

#include "backends/gles/gl_window.h"
#include "backends/gles/widget_layout.h"
#include "platform/ref.h"

namespace zk {
class SceneObject;
}

namespace zk::gles {

// Up/Down/Left/Right go to the nearest control that way (arrows, d-pad, stick); Next and
// Previous walk the reading order (Tab); Press presses the focused control (Enter, A).
enum class NavMove { None, Up, Down, Left, Right, Previous, Next, Press };

// The buttons and switches a click could reach (each is the topmost control at its own
// centre; a panel's backing button that does nothing is none), top to bottom, left to right.
std::vector<zk::SceneObject*> ReachableControls(const std::vector<WidgetBox>& boxes);

class MenuNavigation {
 public:
  // What the player asked for this frame: arrows, Tab, d-pad, left stick (once per push), Enter, A.
  NavMove Read(const InputState& input);
  // Moves the focus (the first move only shows it on the first control); returns the control
  // to press, or none.
  zk::SceneObject* Apply(const std::vector<WidgetBox>& boxes, NavMove move);
  // The focused control, or none (also when it is gone or out of reach).
  const zk::SceneObject* Focused() const { return focused_.Get(); }
  void Clear() { focused_.Reset(); }

 private:
  zk::Ref<zk::SceneObject> focused_;
  int stickX_ = 0, stickY_ = 0;  // the left stick's last push on each axis: -1, 0 or 1
};

}  // namespace zk::gles
