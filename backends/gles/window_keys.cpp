// The window's own keys read from the frame's input.
#include "backends/gles/window_keys.h"

namespace zk::gles {

std::vector<WindowKey> WindowKeysPressed(const InputState& input) {
  std::vector<WindowKey> out;
  if (input.WasKeyPressed("f3")) out.push_back(WindowKey::FrameTimes);
  // Alt as it was when Enter went down, not as the frame finds it: a slow frame may gather
  // Alt's press into the one before and its release into Enter's.
  if (input.keysPressedWithAlt.count("enter") != 0) out.push_back(WindowKey::Fullscreen);
  return out;
}

}  // namespace zk::gles
