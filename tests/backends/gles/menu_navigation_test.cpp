// Menus by keyboard and pad: the focus walks the reachable controls in reading order, wraps,
// never lands under an open panel, moves onto a panel that opens, and presses what it is on.
#include "backends/gles/menu_navigation.h"

#include <gtest/gtest.h>

#include "tests/support/fixture.h"

namespace zk::gles {
namespace {

using zk::SceneObject;

// Two buttons side by side above a third, an invisible one, a panel's backing, a panel (hidden)
// with its own button. Only what shows a picture or a label can take the focus.
const char* kMenu = R"({"objects": [
  {"name": "Left", "components": [{"type": "UIRect", "offset": [-100, -100], "size": [160, 40]}, {"type": "Image"},
     {"type": "Button", "onClick": [{"target": "Counter", "operation": "AddKey", "arg": 1}]}]},
  {"name": "Right", "components": [{"type": "UIRect", "offset": [100, -100], "size": [160, 40]}, {"type": "Image"},
     {"type": "Button", "onClick": [{"target": "Counter", "operation": "AddKey", "arg": 10}]}]},
  {"name": "Below", "components": [{"type": "UIRect", "offset": [0, 0], "size": [160, 40]}, {"type": "Text", "text": "Below"},
     {"type": "Button", "onClick": [{"target": "Counter", "operation": "AddKey", "arg": 100}]}]},
  {"name": "Backing only", "components": [{"type": "UIRect", "offset": [0, 200], "size": [40, 40]}, {"type": "Image"}, {"type": "Button"}]},
  {"name": "Hidden corner", "components": [{"type": "UIRect", "offset": [0, 300], "size": [40, 40]},
     {"type": "Button", "onClick": [{"target": "Counter", "operation": "AddKey", "arg": 5}]}]},
  {"name": "Panel", "active": false, "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
     {"type": "Button"}], "children": [
    {"name": "Panel OK", "components": [{"type": "UIRect", "offset": [0, 100], "size": [160, 40]}, {"type": "Image"},
       {"type": "Button", "onClick": [{"target": "Counter", "operation": "AddKey", "arg": 1000}]}]}]},
  {"name": "Counter", "components": [{"type": "MessageRecorder"}]}
]})";

// A built scene together with the navigation under test. Each Move lays the widgets out, hands
// them to Apply and clicks whatever Apply returns; the clicked button's onClick then adds its own
// number to the Counter object. Focus and Sum read back the two results, where the focus is and
// what has been pressed.
struct Menu {
  zk::test::Fixture fx;
  MenuNavigation nav;
  Menu() { fx.Build(nlohmann::json::parse(kMenu)); }
  SceneObject* Move(NavMove m) {
    // The layout is made anew for each move, so a panel switched on or off between two moves is
    // taken into account by the next one.
    SceneObject* pressed = nav.Apply(LayoutWidgets(fx.World(), {1280, 720}), m);
    // Apply only reports the pressed object, and the click is made here. Without this line the
    // focus would still move, but Sum would stay at zero.
    if (pressed) pressed->GetComponent<zk::Button>()->Click();
    return pressed;
  }
  std::string Focus() const { return nav.Focused() ? nav.Focused()->Name() : "none"; }
  // The buttons add 1, 10, 100, 5 and 1000, so the sum shows which of them were clicked: 1 is Left
  // alone, while 11 would be Left and Right.
  double Sum() { return zk::FindByName("Counter")->GetComponent<zk::test::MessageRecorder>()->Sum("AddKey"); }
};

TEST(MenuNavigation, ArrowsGoToTheNearestControlThatWay) {
  Menu m;
  // With nothing focused yet, the direction does not matter: the first move only puts the focus on
  // the first control.
  m.Move(NavMove::Down);
  EXPECT_EQ(m.Focus(), "Left");
  m.Move(NavMove::Right);
  EXPECT_EQ(m.Focus(), "Right");
  m.Move(NavMove::Right);
  EXPECT_EQ(m.Focus(), "Right") << "nothing further right: the focus stays";
  // Below is not straight under Right but 100 units to the left of it, so a control counts as
  // lying that way even when it is off to the side.
  m.Move(NavMove::Down);
  EXPECT_EQ(m.Focus(), "Below");
  m.Move(NavMove::Down);
  EXPECT_EQ(m.Focus(), "Below") << "the hidden corner below is not for the arrows";
  // Left and Right are both 100 up and 100 to the side of Below. The tie goes to Left, although
  // the focus came down from Right.
  m.Move(NavMove::Up);
  EXPECT_EQ(m.Focus(), "Left") << "of the two above, the nearer (ties go to the first)";
  m.Move(NavMove::Press);
  // Exactly 1 also proves that none of the arrow moves clicked anything.
  EXPECT_EQ(m.Sum(), 1);
}

TEST(MenuNavigation, ReadingOrderWrapsAndPresses) {
  Menu m;
  EXPECT_EQ(m.Move(NavMove::Press), nullptr) << "nothing focused yet";
  m.Move(NavMove::Next);
  EXPECT_EQ(m.Focus(), "Left") << "the first move shows the focus on the first control";
  m.Move(NavMove::Next);
  EXPECT_EQ(m.Focus(), "Right");
  m.Move(NavMove::Next);
  EXPECT_EQ(m.Focus(), "Below");
  m.Move(NavMove::Next);
  EXPECT_EQ(m.Focus(), "Left") << "a backing button that does nothing and an invisible one are skipped; the list wraps";
  // Wraps backwards from the first control to the last reachable one, passing over the same
  // skipped buttons as the forward walk.
  m.Move(NavMove::Previous);
  EXPECT_EQ(m.Focus(), "Below");
  m.Move(NavMove::Press);
  EXPECT_EQ(m.Sum(), 100);
}

TEST(MenuNavigation, APanelOnTopTakesTheFocus) {
  Menu m;
  m.Move(NavMove::Next);
  // The panel's anchors span the whole screen, so once active it covers the other buttons.
  zk::FindByName("Panel")->SetActive(true);
  // None still goes through Apply, which is enough to move the focus off a control that has just
  // been covered.
  m.Move(NavMove::None);
  EXPECT_EQ(m.Focus(), "Panel OK");
  m.Move(NavMove::Next);
  EXPECT_EQ(m.Focus(), "Panel OK") << "the buttons under the panel are out of reach";
  m.Move(NavMove::Press);
  // Only the panel's button has been clicked; a press reaching Left underneath would have made it
  // 1001.
  EXPECT_EQ(m.Sum(), 1000);
  zk::FindByName("Panel")->SetActive(false);
  m.Move(NavMove::None);
  // Left held the focus before the panel opened and is also the first in reading order.
  EXPECT_EQ(m.Focus(), "Left");
}

// Read turns raw input into a move without any scene. One navigation object serves all the steps
// because it remembers the stick between calls, and the input state carries over too, so each step
// clears what the next must not see.
TEST(MenuNavigation, KeysPadAndStick) {
  MenuNavigation nav;
  InputState s;
  EXPECT_EQ(nav.Read(s), NavMove::None);
  s.keysPressed = {"down"};
  EXPECT_EQ(nav.Read(s), NavMove::Down);
  s.keysPressed = {"left"};
  EXPECT_EQ(nav.Read(s), NavMove::Left);
  s.keysPressed = {"tab"};
  EXPECT_EQ(nav.Read(s), NavMove::Next);
  // Tab is still in keysPressed from the step before. Shift counts as held, in keysDown, and turns
  // Next into Previous.
  s.keysDown = {"leftshift"};
  EXPECT_EQ(nav.Read(s), NavMove::Previous);
  s.keysDown.clear();
  s.keysPressed = {"enter"};
  EXPECT_EQ(nav.Read(s), NavMove::Press);
  // Without this, enter would still be pressed and the pad's A button would prove nothing.
  s.keysPressed.clear();
  s.gamepad.buttonsPressed[0] = true;  // A
  EXPECT_EQ(nav.Read(s), NavMove::Press);
  s.gamepad.buttonsPressed[0] = false;
  s.gamepad.axes[1] = 0.9f;  // stick pushed down: one move, not one a frame
  EXPECT_EQ(nav.Read(s), NavMove::Down);
  EXPECT_EQ(nav.Read(s), NavMove::None);
  // The stick has to be seen back at the centre before it can give another move, so this read
  // comes before the push the other way.
  s.gamepad.axes[1] = 0;
  EXPECT_EQ(nav.Read(s), NavMove::None);
  s.gamepad.axes[1] = -0.9f;
  EXPECT_EQ(nav.Read(s), NavMove::Up);
  s.gamepad.axes[1] = 0;
  s.gamepad.buttonsPressed[12] = true;  // d-pad right
  EXPECT_EQ(nav.Read(s), NavMove::Right);
}

}  // namespace
}  // namespace zk::gles
