// The window's own keys read from the frame's input.
#include "backends/gles/window_keys.h"

namespace zk::gles {

std::vector<WindowKey> WindowKeysPressed(const InputState& input) {
  std::vector<WindowKey> out;
  if (input.WasKeyPressed("f3")) out.push_back(WindowKey::FrameTimes);
  // Alt held, or pressed in the same frame: a slow frame may gather both keys' presses and
  // releases into one poll.
  const auto alt = [&](const char* key) { return input.IsKeyDown(key) || input.WasKeyPressed(key); };
  if (input.WasKeyPressed("enter") && (alt("leftalt") || alt("rightalt"))) out.push_back(WindowKey::Fullscreen);
  return out;
}

}  // namespace zk::gles
