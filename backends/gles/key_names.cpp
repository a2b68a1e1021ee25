// GLFW's key codes by key name: letters, digits, function keys and keypad digits counted from
// the first, the rest one by one.
#include "backends/gles/key_names.h"

#include <GLFW/glfw3.h>

namespace zk::gles {
namespace {

struct NamedKey {
  int code;
  const char* name;
};

// Searched from the top by KeyName after its ranges. A key that is neither here nor in a range has
// no name, so a new key needs a row, spelled the way bindings and scripts spell it.
constexpr NamedKey kNamedKeys[] = {
    {GLFW_KEY_SPACE, "space"},          {GLFW_KEY_APOSTROPHE, "apostrophe"},
    {GLFW_KEY_COMMA, "comma"},          {GLFW_KEY_MINUS, "minus"},
    {GLFW_KEY_PERIOD, "period"},        {GLFW_KEY_SLASH, "slash"},
    {GLFW_KEY_SEMICOLON, "semicolon"},  {GLFW_KEY_EQUAL, "equal"},
    {GLFW_KEY_LEFT_BRACKET, "leftbracket"}, {GLFW_KEY_BACKSLASH, "backslash"},
    {GLFW_KEY_RIGHT_BRACKET, "rightbracket"}, {GLFW_KEY_GRAVE_ACCENT, "backquote"},
    {GLFW_KEY_ESCAPE, "escape"},        {GLFW_KEY_ENTER, "enter"},
    {GLFW_KEY_TAB, "tab"},              {GLFW_KEY_BACKSPACE, "backspace"},
    {GLFW_KEY_INSERT, "insert"},        {GLFW_KEY_DELETE, "delete"},
    {GLFW_KEY_RIGHT, "right"},          {GLFW_KEY_LEFT, "left"},
    {GLFW_KEY_DOWN, "down"},            {GLFW_KEY_UP, "up"},
    {GLFW_KEY_PAGE_UP, "pageup"},       {GLFW_KEY_PAGE_DOWN, "pagedown"},
    {GLFW_KEY_HOME, "home"},            {GLFW_KEY_END, "end"},
    {GLFW_KEY_CAPS_LOCK, "capslock"},   {GLFW_KEY_PRINT_SCREEN, "printscreen"},
    {GLFW_KEY_PAUSE, "pause"},          {GLFW_KEY_KP_ENTER, "keypadenter"},
    {GLFW_KEY_LEFT_SHIFT, "leftshift"}, {GLFW_KEY_RIGHT_SHIFT, "rightshift"},
    {GLFW_KEY_LEFT_CONTROL, "leftcontrol"}, {GLFW_KEY_RIGHT_CONTROL, "rightcontrol"},
    {GLFW_KEY_LEFT_ALT, "leftalt"},     {GLFW_KEY_RIGHT_ALT, "rightalt"},
};

}  // namespace

// The ranges rely on GLFW numbering these keys consecutively, so the distance from the first key
// gives the letter or digit: GLFW_KEY_C is 2 past GLFW_KEY_A and becomes "c". Names are lower case
// whatever the shift state, since a key code stands for the key and not for the typed character.
std::string KeyName(int glfwKey) {
  if (glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z) return std::string(1, static_cast<char>('a' + (glfwKey - GLFW_KEY_A)));
  if (glfwKey >= GLFW_KEY_0 && glfwKey <= GLFW_KEY_9) return std::string(1, static_cast<char>('0' + (glfwKey - GLFW_KEY_0)));
  // The + 1 is there because function keys count from 1: GLFW_KEY_F3 is 2 past F1 and gives "f3".
  // F13 and up fall through to the empty name.
  if (glfwKey >= GLFW_KEY_F1 && glfwKey <= GLFW_KEY_F12) return "f" + std::to_string(glfwKey - GLFW_KEY_F1 + 1);
  // The prefix keeps keypad digits apart from the top row: "keypad7" and "7" are different keys.
  if (glfwKey >= GLFW_KEY_KP_0 && glfwKey <= GLFW_KEY_KP_9) return "keypad" + std::to_string(glfwKey - GLFW_KEY_KP_0);
  for (const NamedKey& key : kNamedKeys) {
    if (key.code == glfwKey) return key.name;
  }
  return {};
}

}  // namespace zk::gles
