// The names the window's input gives keys ("W", "Space", "LeftShift", "F1", ...).
#pragma once

#include <string>
#include <string_view>

namespace zk::gles {

// The name of a GLFW key code; empty for a code we do not name.
std::string KeyName(int glfwKey);

// The GLFW key code of a name (the inverse of KeyName), or -1.
int KeyCodeForName(std::string_view name);

}  // namespace zk::gles
