// A pad's presses and releases from what it holds now and held the frame before, for the
// desktop's window and the page alike.
#include <gtest/gtest.h>

#include "backends/gles/gl_window.h"

namespace zk::gles {
namespace {

TEST(GamepadEdges, PressHoldReleaseAndAPadGone) {
  struct Case {
    const char* name;
    bool before, now, connected, pressed, released;
  };
  const Case cases[] = {
      {"pressed", false, true, true, true, false},
      {"held", true, true, true, false, false},
      {"let go", true, false, true, false, true},
      {"the pad went away while held", true, false, false, false, true},
      {"no pad, nothing held", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    GamepadInput previous, pad;
    previous.buttonsDown[0] = c.before;
    pad.connected = c.connected;
    pad.buttonsDown[0] = c.now;
    SetGamepadEdges(pad, previous);
    EXPECT_EQ(pad.buttonsPressed[0], c.pressed) << c.name;
    EXPECT_EQ(pad.buttonsReleased[0], c.released) << c.name;
    EXPECT_FALSE(pad.buttonsPressed[1] || pad.buttonsReleased[1]) << "other buttons untouched";
  }
}

}  // namespace
}  // namespace zk::gles
