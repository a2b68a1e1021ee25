// Turns the window's raw input (keys, mouse, gamepad) into the game's frame of input through
// the bindings: named buttons with their edges, keys by name, the move and look axes.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>

#include <glm/glm.hpp>

#include "backends/gles/gl_window.h"
#include "backends/gles/input_bindings.h"
#include "engine/core/devices.h"

namespace zk::gles {

class InputMapper {
 public:
  explicit InputMapper(InputBindings bindings = DefaultBindings()) : bindings_(std::move(bindings)) {}

  // The game's input for the frame the window just collected. A control pressed and released
  // within one frame counts as held for that frame, so its button goes down now and up next frame.
  zk::engine::InputFrame Map(const InputState& state);

  // The use action went down in the last mapped frame.
  bool UseDown() const { return useDown_; }
  // The left mouse button went down in the last mapped frame (a click on the interface).
  bool ClickDown() const { return clickDown_; }

  const InputBindings& Bindings() const { return bindings_; }
  // New bindings from the next frame on; what is held stays held.
  void SetBindings(InputBindings bindings) { bindings_ = std::move(bindings); }
  // The buttons bound to the left mouse button.
  std::vector<std::string> ClickButtons() const;
  // The interface took the current press of `button`: it is left out of the frames until the
  // control behind it is let go, so the game sees neither its press nor its release.
  void Swallow(const std::string& button);

 private:
  bool Held(const InputBinding& b, const InputState& s) const;
  bool Pressed(const InputBinding& b, const InputState& s) const;
  float Stick(const InputState& s, int axis) const;

  InputBindings bindings_;
  std::set<std::string> buttonsHeld_;  // logical state of the previous frame
  std::set<std::string> keysHeld_;
  std::set<std::string> swallowed_;
  bool useHeld_ = false;
  bool useDown_ = false;
  bool clickDown_ = false;
};

}  // namespace zk::gles
