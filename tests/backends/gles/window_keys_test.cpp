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
    std::set<std::string> pressed, down, pressedWithAlt;
    std::vector<WindowKey> keys;
  };
  const Case cases[] = {
      {"F3", {"f3"}, {"f3"}, {}, {K::FrameTimes}},
      {"F3 held from an earlier frame", {}, {"f3"}, {}, {}},
      {"Enter with Alt", {"enter"}, {"enter", "leftalt"}, {"enter"}, {K::Fullscreen}},
      {"Enter with Alt, Alt let go in the same frame", {"enter"}, {"enter"}, {"enter"}, {K::Fullscreen}},
      {"Enter alone", {"enter"}, {"enter"}, {}, {}},
      {"Alt pressed after Enter", {"enter", "leftalt"}, {"enter", "leftalt"}, {}, {}},
      {"Alt alone", {"leftalt"}, {"leftalt"}, {"leftalt"}, {}},
      {"Alt held while Enter is held", {}, {"enter", "leftalt"}, {}, {}},
      {"the keypad's Enter", {"keypadenter"}, {"keypadenter", "leftalt"}, {"keypadenter"}, {}},
      {"both in one frame", {"f3", "enter"}, {"f3", "enter", "leftalt"}, {"f3", "enter"}, {K::FrameTimes, K::Fullscreen}},
  };
  for (const Case& c : cases) {
    InputState input;
    input.keysPressed = c.pressed;
    input.keysDown = c.down;
    input.keysPressedWithAlt = c.pressedWithAlt;
    EXPECT_EQ(WindowKeysPressed(input), c.keys) << c.name;
  }
}

// The key events of two frames as the window hears them, in order: Alt belongs to the Enter
// press it was held at, whichever frame Alt's own press and release fall into.
TEST(WindowKeys, AltEnterIsReadFromTheEventsInTheirOrder) {
  struct Event {
    const char* key;
    bool press, altModifier;
  };
  struct Case {
    const char* name;
    std::vector<Event> first, second;  // the events before and after one poll
    bool fullscreen;                   // the second frame turns fullscreen on or off
  };
  const Case cases[] = {
      {"Alt down a frame early, let go right after Enter",
       {{"leftalt", true, false}},
       {{"enter", true, true}, {"leftalt", false, true}},
       true},
      {"the right Alt, which the page's modifiers leave out",
       {{"rightalt", true, false}},
       {{"enter", true, false}, {"rightalt", false, false}},
       true},
      {"Alt held as the window took the focus: only the event says so", {}, {{"enter", true, true}}, true},
      {"Alt let go before Enter, in Enter's frame",
       {{"leftalt", true, false}},
       {{"leftalt", false, true}, {"enter", true, false}},
       false},
      {"Alt pressed after Enter", {}, {{"enter", true, false}, {"leftalt", true, false}}, false},
      {"Enter pressed a frame early, Alt after it",
       {{"enter", true, false}},
       {{"leftalt", true, false}, {"enter", false, true}},
       false},
  };
  for (const Case& c : cases) {
    InputState first;
    for (const Event& e : c.first) AddKeyEvent(first, e.key, e.press, e.altModifier);
    InputState second;  // a poll keeps what is held and starts the edges afresh
    second.keysDown = first.keysDown;
    for (const Event& e : c.second) AddKeyEvent(second, e.key, e.press, e.altModifier);
    const bool toggles = WindowKeysPressed(second) == std::vector<WindowKey>{WindowKey::Fullscreen};
    EXPECT_EQ(toggles, c.fullscreen) << c.name;
  }
}

}  // namespace
}  // namespace zk::gles
