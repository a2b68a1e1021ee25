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
      {"F3", {"f3"}, {"f3"}, {K::FrameTimes}},
      {"F3 held from an earlier frame", {}, {"f3"}, {}},
      {"Enter with the left Alt", {"enter"}, {"enter", "leftalt"}, {K::Fullscreen}},
      {"Enter with the right Alt", {"enter"}, {"enter", "rightalt"}, {K::Fullscreen}},
      {"Enter alone", {"enter"}, {"enter"}, {}},
      {"Alt alone", {"leftalt"}, {"leftalt"}, {}},
      {"Alt held while Enter is held", {}, {"enter", "leftalt"}, {}},
      {"Alt and Enter pressed and let go within one frame", {"leftalt", "enter"}, {}, {K::Fullscreen}},
      {"Alt let go before Enter's frame", {"enter"}, {"enter"}, {}},
      {"the keypad's Enter", {"keypadenter"}, {"keypadenter", "leftalt"}, {}},
      {"both in one frame", {"f3", "enter"}, {"f3", "enter", "leftalt"}, {K::FrameTimes, K::Fullscreen}},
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
