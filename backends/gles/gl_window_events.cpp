// The window's input events, the same for the desktop's window and the page's canvas (both
// through GLFW): keys, mouse buttons, the cursor, the wheel and typed text, gathered between
// polls; and the two sizes.
#include "backends/gles/gl_window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "backends/gles/key_names.h"

namespace zk::gles {
namespace {

GlWindow* Owner(GLFWwindow* window) { return static_cast<GlWindow*>(glfwGetWindowUserPointer(window)); }

void AppendUtf8(std::string& out, unsigned int cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

void GlWindow::Listen(GLFWwindow* window) {
  glfwSetWindowUserPointer(window, this);
  glfwSetKeyCallback(window, OnKey);
  glfwSetMouseButtonCallback(window, OnMouseButton);
  glfwSetCursorPosCallback(window, OnCursor);
  glfwSetScrollCallback(window, OnScroll);
  glfwSetCharCallback(window, OnChar);
}

void AddKeyEvent(InputState& input, const std::string& name, bool press, bool altModifier) {
  if (!press) {
    input.keysReleased.insert(name);
    input.keysDown.erase(name);
    return;
  }
  input.keysPressed.insert(name);
  // Alt as it is at this press (it may be let go before the frame reads the input): the
  // event's modifiers, or an Alt key heard going down and not yet up (the page's modifiers
  // know only the left one).
  if (altModifier || input.keysDown.count("leftalt") != 0 || input.keysDown.count("rightalt") != 0)
    input.keysPressedWithAlt.insert(name);
  input.keysDown.insert(name);
}

void GlWindow::OnKey(GLFWwindow* window, int key, int, int action, int mods) {
  GlWindow* self = Owner(window);
  const std::string name = KeyName(key);
  if (self == nullptr || name.empty() || action == GLFW_REPEAT) return;
  AddKeyEvent(self->pending_, name, action == GLFW_PRESS, (mods & GLFW_MOD_ALT) != 0);
}

void GlWindow::OnMouseButton(GLFWwindow* window, int button, int action, int) {
  GlWindow* self = Owner(window);
  if (self == nullptr || button < 0 || button >= 8) return;
  const auto b = static_cast<std::size_t>(button);
  if (action == GLFW_PRESS) {
    self->pending_.mousePressed[b] = true;
    self->pending_.mouseDown[b] = true;
  } else {
    self->pending_.mouseReleased[b] = true;
    self->pending_.mouseDown[b] = false;
  }
}

void GlWindow::OnCursor(GLFWwindow* window, double x, double y) {
  GlWindow* self = Owner(window);
  if (self == nullptr) return;
  const glm::vec2 position{static_cast<float>(x), static_cast<float>(y)};
  // The first position after opening or locking is a jump, not a motion. (Under the page's
  // pointer lock the browser reports the motion added up, so differences are motion there too.)
  if (self->haveCursor_) self->pending_.mouseDelta += position - self->lastCursor_;
  self->lastCursor_ = position;
  self->haveCursor_ = true;
  self->pending_.mousePosition = position;
}

void GlWindow::OnScroll(GLFWwindow* window, double x, double y) {
  if (GlWindow* self = Owner(window)) self->pending_.scroll += glm::vec2(static_cast<float>(x), static_cast<float>(y));
}

void GlWindow::OnChar(GLFWwindow* window, unsigned int codePoint) {
  if (GlWindow* self = Owner(window)) AppendUtf8(self->pending_.textTyped, codePoint);
}

// The sizes, as GLFW keeps them for a desktop window and for the page's canvas alike.
glm::ivec2 GlWindow::FramebufferSize() const {
  glm::ivec2 size;
  glfwGetFramebufferSize(window_, &size.x, &size.y);
  return size;
}

glm::ivec2 GlWindow::WindowSize() const {
  glm::ivec2 size;
  glfwGetWindowSize(window_, &size.x, &size.y);
  return size;
}

void SetGamepadEdges(GamepadInput& pad, const GamepadInput& previous) {
  for (std::size_t b = 0; b < pad.buttonsDown.size(); ++b) {
    pad.buttonsPressed[b] = pad.buttonsDown[b] && !previous.buttonsDown[b];
    pad.buttonsReleased[b] = !pad.buttonsDown[b] && previous.buttonsDown[b];
  }
}

}  // namespace zk::gles
