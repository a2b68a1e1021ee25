// The window's own keys read from a frame's input, the same on the desktop and the page.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "backends/gles/window_keys.h"

namespace zk::gles {
namespace {

TEST(WindowKeys, F3AndAltEnterOnlyWhenPressedThisFrame) {
  using K = WindowKey;
  struct Case {
    const char* name;
    std::set<std::string> pressed, down;
    std::vector<WindowKey> keys;
  };
  const Case cases[] = {
      {"F3", {"F3"}, {"F3"}, {K::FrameTimes}},
      {"F3 held from an earlier frame", {}, {"F3"}, {}},
      {"Enter with the left Alt", {"Enter"}, {"Enter", "LeftAlt"}, {K::Fullscreen}},
      {"Enter with the right Alt", {"Enter"}, {"Enter", "RightAlt"}, {K::Fullscreen}},
      {"Enter alone", {"Enter"}, {"Enter"}, {}},
      {"Alt alone", {"LeftAlt"}, {"LeftAlt"}, {}},
      {"Alt held while Enter is held", {}, {"Enter", "LeftAlt"}, {}},
      {"Alt and Enter pressed and let go within one frame", {"LeftAlt", "Enter"}, {}, {K::Fullscreen}},
      {"Alt let go before Enter's frame", {"Enter"}, {"Enter"}, {}},
      {"the keypad's Enter", {"KeypadEnter"}, {"KeypadEnter", "LeftAlt"}, {}},
      {"both in one frame", {"F3", "Enter"}, {"F3", "Enter", "LeftAlt"}, {K::FrameTimes, K::Fullscreen}},
  };
  for (const Case& c : cases) {
    InputState input;
    input.keysPressed = c.pressed;
    input.keysDown = c.down;
    EXPECT_EQ(WindowKeysPressed(input), c.keys) << c.name;
  }
}

}  // namespace
}  // namespace zk::gles
