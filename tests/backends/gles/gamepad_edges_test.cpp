// A pad's presses and releases from what it holds now and held the frame before, for the
// desktop's window and the page alike.
#include <gtest/gtest.h>

#include "backends/gles/gl_window.h"

namespace zk::desktop {
namespace {

TEST(GamepadEdges, PressHoldReleaseAndAPadGone) {
  struct Case {
    bool before, now, connected, pressed, released;
  };
  const Case cases[] = {
      {false, true, true, true, false},    // pressed
      {true, true, true, false, false},    // held
      {true, false, true, false, true},    // let go
      {true, false, false, false, true},   // the pad went away while held
      {false, false, false, false, false},
  };
  for (const Case& c : cases) {
    GamepadInput previous, pad;
    previous.buttonsDown[0] = c.before;
    pad.connected = c.connected;
    pad.buttonsDown[0] = c.now;
    SetGamepadEdges(pad, previous);
    EXPECT_EQ(pad.buttonsPressed[0], c.pressed) << c.before << c.now << c.connected;
    EXPECT_EQ(pad.buttonsReleased[0], c.released) << c.before << c.now << c.connected;
    EXPECT_FALSE(pad.buttonsPressed[1] || pad.buttonsReleased[1]) << "other buttons untouched";
  }
}

}  // namespace
}  // namespace zk::desktop
