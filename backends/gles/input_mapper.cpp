// Input mapping: bindings applied to one frame of raw input, edges kept from frame to frame.
#include "backends/gles/input_mapper.h"

#include <algorithm>
#include <cmath>

namespace zk::gles {

namespace {
// Triggers rest at -1, so 0.5 is three quarters of the pull: (0.5 + 1) / 2 = 0.75.
constexpr float kTriggerDown = 0.5f;  // trigger travel (-1..1) past which it counts as pressed
}

// The level half of a control's state; Pressed is the edge half. The range checks keep a binding
// with a code outside the arrays from being read: it just counts as up.
bool InputMapper::Held(const InputBinding& b, const InputState& s) const {
  switch (b.kind) {
    case InputBinding::Kind::Key: return s.IsKeyDown(b.key);
    case InputBinding::Kind::Mouse: return b.code >= 0 && b.code < 8 && s.mouseDown[b.code];
    case InputBinding::Kind::PadButton:
      return s.gamepad.connected && b.code >= 0 && b.code < 15 && s.gamepad.buttonsDown[b.code];
    case InputBinding::Kind::PadTrigger:
      return s.gamepad.connected && b.code >= 0 && b.code < 6 && s.gamepad.axes[b.code] > kTriggerDown;
  }
  return false;
}

bool InputMapper::Pressed(const InputBinding& b, const InputState& s) const {
  switch (b.kind) {
    case InputBinding::Kind::Key: return s.WasKeyPressed(b.key);
    case InputBinding::Kind::Mouse: return b.code >= 0 && b.code < 8 && s.mousePressed[b.code];
    case InputBinding::Kind::PadButton:
      return s.gamepad.connected && b.code >= 0 && b.code < 15 && s.gamepad.buttonsPressed[b.code];
    case InputBinding::Kind::PadTrigger: return false;  // a trigger has no edge of its own; Held decides
  }
  return false;
}

// With a dead zone of 0.2, a stick at 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and at -0.6 gives -0.5.
// The axis index is not checked; Map passes 0 to 3.
float InputMapper::Stick(const InputState& s, int axis) const {
  if (!s.gamepad.connected) return 0.0f;
  const float v = s.gamepad.axes[static_cast<std::size_t>(axis)];
  const float dead = bindings_.padDeadZone;
  // Leaving here also keeps the division below away from zero: with a dead zone of 1, travel
  // within -1..1 never gets past this line.
  if (std::fabs(v) <= dead) return 0.0f;
  // Rescaled so that the edge of the dead zone is 0 and full travel is 1.
  return std::copysign((std::fabs(v) - dead) / (1.0f - dead), v);
}

std::vector<std::string> InputMapper::ClickButtons() const {
  std::vector<std::string> out;
  for (const auto& [name, list] : bindings_.buttons)
    for (const InputBinding& b : list)
      if (b.kind == InputBinding::Kind::Mouse && b.code == 0) {
        out.push_back(name);
        // One match is enough, so a button that lists the left mouse button twice is still
        // returned once.
        break;
      }
  return out;
}

void InputMapper::Swallow(const std::string& button) {
  swallowed_.insert(button);
  // Without this the next Map would find the name missing from the new set and report it in
  // buttonsUp.
  buttonsHeld_.erase(button);
}

// Call once per collected frame: edges come from comparing with the sets the previous call stored,
// so a second call on the same state would report no new presses.
zk::engine::InputFrame InputMapper::Map(const InputState& s) {
  zk::engine::InputFrame f;
  // Pressed catches a tap whose release came before the frame was read, when Held is already
  // false.
  const auto any = [&](const std::vector<InputBinding>& list) {
    return std::any_of(list.begin(), list.end(), [&](const InputBinding& b) { return Held(b, s) || Pressed(b, s); });
  };

  std::set<std::string> buttons;
  useDown_ = false;
  for (const auto& [name, list] : bindings_.buttons) {
    const bool on = any(list);
    if (name == "Use") {
      // "Use" stays out of the frame's button lists; its edge is read through UseDown.
      useDown_ = on && !useHeld_;
      useHeld_ = on;
      continue;
    }
    if (swallowed_.count(name)) {
      // The frame of the release still skips the button, so the next press starts as a new one.
      if (!on) swallowed_.erase(name);
      continue;
    }
    if (on) buttons.insert(name);
  }
  // Edges are set differences: with Shoot held before and Reload held now, Reload goes down and
  // Shoot goes up.
  for (const std::string& b : buttons)
    if (!buttonsHeld_.count(b)) f.buttonsDown.push_back(b);
  for (const std::string& b : buttonsHeld_)
    if (!buttons.count(b)) f.buttonsUp.push_back(b);
  f.buttonsHeld.assign(buttons.begin(), buttons.end());
  buttonsHeld_ = std::move(buttons);

  std::set<std::string> keys = s.keysDown;
  keys.insert(s.keysPressed.begin(), s.keysPressed.end());
  // A key held on the keyboard and through a bound control is one entry, so it goes up only when
  // both are let go.
  for (const auto& [name, list] : bindings_.keys)
    if (any(list)) keys.insert(name);
  for (const std::string& k : keys)
    if (!keysHeld_.count(k)) f.keysDown.push_back(k);
  for (const std::string& k : keysHeld_)
    if (!keys.count(k)) f.keysUp.push_back(k);
  f.keysHeld.assign(keys.begin(), keys.end());
  keysHeld_ = std::move(keys);

  const auto keyAxis = [&](const char* name) {
    auto it = bindings_.axes.find(name);
    if (it == bindings_.axes.end()) return 0.0f;
    const auto held = [&](const std::vector<InputBinding>& list) {
      return std::any_of(list.begin(), list.end(), [&](const InputBinding& b) { return Held(b, s); });
    };
    // Opposite directions held together cancel out: 1 - 1 = 0.
    return (held(it->second.positive) ? 1.0f : 0.0f) - (held(it->second.negative) ? 1.0f : 0.0f);
  };
  // GLFW's sticks report y down; the game's "Vertical" is forward.
  f.axes.emplace_back("Horizontal", std::clamp(keyAxis("Horizontal") + Stick(s, 0), -1.0f, 1.0f));
  // The clamp stops keys and stick from adding up: forward key 1 and stick -1 give 2, cut to 1.
  f.axes.emplace_back("Vertical", std::clamp(keyAxis("Vertical") - Stick(s, 1), -1.0f, 1.0f));
  const float invert = bindings_.invertY ? -1.0f : 1.0f;
  const float mouseX = s.mouseDelta.x * bindings_.mouseSensitivity + Stick(s, 2) * bindings_.padLookSpeed;
  const float mouseY = (-s.mouseDelta.y * bindings_.mouseSensitivity - Stick(s, 3) * bindings_.padLookSpeed) * invert;
  // The look axes are left out when zero, unlike the two move axes, which are in each frame.
  if (mouseX != 0.0f) f.axes.emplace_back("Mouse X", mouseX);
  if (mouseY != 0.0f) f.axes.emplace_back("Mouse Y", mouseY);

  f.typedText = s.textTyped;
  // Read from the raw button, so clicks on the interface do not depend on the bindings.
  clickDown_ = s.mousePressed[0];
  bool anyPad = false;
  for (bool b : s.gamepad.buttonsDown) anyPad = anyPad || b;
  // Raw pad and mouse buttons count even when nothing is bound to them; stick movement does not.
  f.anyKey = !f.keysHeld.empty() || !f.buttonsHeld.empty() || anyPad ||
             std::any_of(s.mouseDown.begin(), s.mouseDown.end(), [](bool b) { return b; });
  return f;
}

}  // namespace zk::gles
