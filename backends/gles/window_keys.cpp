// The window's own keys read from the frame's input.
#include "backends/gles/window_keys.h"

namespace zk::desktop {

std::vector<WindowKey> WindowKeysPressed(const InputState& input) {
  std::vector<WindowKey> out;
  if (input.WasKeyPressed("F3")) out.push_back(WindowKey::FrameTimes);
  if (input.WasKeyPressed("Enter") && (input.IsKeyDown("LeftAlt") || input.IsKeyDown("RightAlt")))
    out.push_back(WindowKey::Fullscreen);
  return out;
}

}  // namespace zk::desktop
