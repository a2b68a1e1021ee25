// The game in a window: the World played with the keyboard, mouse and gamepad, drawn and heard.
#pragma once

#include "app/options.h"

namespace zk::app {

// Opens the window and plays the scene until the window closes or the game quits; returns
// the process exit code (2 without a display, with one line saying so).
int RunDesktop(const Options& options);

}  // namespace zk::app
