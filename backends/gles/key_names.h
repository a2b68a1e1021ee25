// The window's keys by the engine's key names ("w", "space", "leftshift", "f3", ...): GLFW's
// key codes are named once, where the window hears them.
#pragma once

#include <string>

namespace zk::gles {

// The key name of a GLFW key code (see engine/core/key_names.h); empty for a code we do not name.
std::string KeyName(int glfwKey);

}  // namespace zk::gles
