// The window's own keys, the same on the desktop and the page: F3 shows or hides the frame
// times, Alt+Enter turns fullscreen on or off. They are no bindings of the game (the options
// cannot move them), and the game still hears the keys as it does any other.
#pragma once

#include <vector>

#include "backends/gles/gl_window.h"

namespace zk::gles {

enum class WindowKey { FrameTimes, Fullscreen };

// The window keys pressed in this frame's input, in that order.
std::vector<WindowKey> WindowKeysPressed(const InputState& input);

}  // namespace zk::gles
