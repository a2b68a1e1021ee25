// Key names for the input bindings: letters and digits as themselves, the rest spelled out.
#include "backends/gles/key_names.h"

#include <GLFW/glfw3.h>

#include <utility>

namespace zk::gles {
namespace {

struct NamedKey {
  int code;
  const char* name;
};

constexpr NamedKey kNamedKeys[] = {
    {GLFW_KEY_SPACE, "Space"},          {GLFW_KEY_APOSTROPHE, "Apostrophe"},
    {GLFW_KEY_COMMA, "Comma"},          {GLFW_KEY_MINUS, "Minus"},
    {GLFW_KEY_PERIOD, "Period"},        {GLFW_KEY_SLASH, "Slash"},
    {GLFW_KEY_SEMICOLON, "Semicolon"},  {GLFW_KEY_EQUAL, "Equal"},
    {GLFW_KEY_LEFT_BRACKET, "LeftBracket"}, {GLFW_KEY_BACKSLASH, "Backslash"},
    {GLFW_KEY_RIGHT_BRACKET, "RightBracket"}, {GLFW_KEY_GRAVE_ACCENT, "BackQuote"},
    {GLFW_KEY_ESCAPE, "Escape"},        {GLFW_KEY_ENTER, "Enter"},
    {GLFW_KEY_TAB, "Tab"},              {GLFW_KEY_BACKSPACE, "Backspace"},
    {GLFW_KEY_INSERT, "Insert"},        {GLFW_KEY_DELETE, "Delete"},
    {GLFW_KEY_RIGHT, "Right"},          {GLFW_KEY_LEFT, "Left"},
    {GLFW_KEY_DOWN, "Down"},            {GLFW_KEY_UP, "Up"},
    {GLFW_KEY_PAGE_UP, "PageUp"},       {GLFW_KEY_PAGE_DOWN, "PageDown"},
    {GLFW_KEY_HOME, "Home"},            {GLFW_KEY_END, "End"},
    {GLFW_KEY_CAPS_LOCK, "CapsLock"},   {GLFW_KEY_PRINT_SCREEN, "PrintScreen"},
    {GLFW_KEY_PAUSE, "Pause"},          {GLFW_KEY_KP_ENTER, "KeypadEnter"},
    {GLFW_KEY_LEFT_SHIFT, "LeftShift"}, {GLFW_KEY_RIGHT_SHIFT, "RightShift"},
    {GLFW_KEY_LEFT_CONTROL, "LeftControl"}, {GLFW_KEY_RIGHT_CONTROL, "RightControl"},
    {GLFW_KEY_LEFT_ALT, "LeftAlt"},     {GLFW_KEY_RIGHT_ALT, "RightAlt"},
};

}  // namespace

std::string KeyName(int glfwKey) {
  if (glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z) return std::string(1, static_cast<char>('A' + (glfwKey - GLFW_KEY_A)));
  if (glfwKey >= GLFW_KEY_0 && glfwKey <= GLFW_KEY_9) return std::string(1, static_cast<char>('0' + (glfwKey - GLFW_KEY_0)));
  if (glfwKey >= GLFW_KEY_F1 && glfwKey <= GLFW_KEY_F12) return "F" + std::to_string(glfwKey - GLFW_KEY_F1 + 1);
  if (glfwKey >= GLFW_KEY_KP_0 && glfwKey <= GLFW_KEY_KP_9) return "Keypad" + std::to_string(glfwKey - GLFW_KEY_KP_0);
  for (const NamedKey& key : kNamedKeys) {
    if (key.code == glfwKey) return key.name;
  }
  return {};
}

int KeyCodeForName(std::string_view name) {
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return GLFW_KEY_A + (name[0] - 'A');
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return GLFW_KEY_0 + (name[0] - '0');
  for (int code = GLFW_KEY_F1; code <= GLFW_KEY_F12; ++code) {
    if (KeyName(code) == name) return code;
  }
  for (int code = GLFW_KEY_KP_0; code <= GLFW_KEY_KP_9; ++code) {
    if (KeyName(code) == name) return code;
  }
  for (const NamedKey& key : kNamedKeys) {
    if (name == key.name) return key.code;
  }
  return -1;
}

}  // namespace zk::gles
