// Input mapping: buttons with their edges from keys, mouse and gamepad, keys by lower-case name,
// the move and look axes, and a press shorter than a frame.
#include "backends/gles/input_mapper.h"

#include "backends/gles/window_input.h"
#include "engine/core/world.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zk::gles {
namespace {

bool Has(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}
float Axis(const zk::engine::InputFrame& f, const std::string& name) {
  for (const auto& [n, v] : f.axes)
    if (n == name) return v;
  return 0;
}

// One frame of raw input built up by the test; the next frame keeps what is held.
struct Raw {
  InputState s;
  Raw& Down(const std::string& key) {
    s.keysDown.insert(key);
    s.keysPressed.insert(key);
    return *this;
  }
  Raw& Up(const std::string& key) {
    s.keysDown.erase(key);
    s.keysReleased.insert(key);
    return *this;
  }
  InputState Next() {
    InputState out = s;
    s.keysPressed.clear();
    s.keysReleased.clear();
    s.mousePressed = {};
    s.mouseReleased = {};
    s.mouseDelta = {};
    s.gamepad.buttonsPressed = {};
    return out;
  }
};

TEST(InputMapper, ButtonsGoDownAndUpOnceFromAnyOfTheirControls) {
  InputMapper m;
  Raw raw;
  auto f = m.Map(raw.Down("r").Next());
  EXPECT_TRUE(Has(f.buttonsDown, "Reload"));
  EXPECT_TRUE(Has(f.buttonsHeld, "Reload"));
  EXPECT_TRUE(Has(f.keysDown, "r")) << "keys by name as well";
  raw.s.gamepad.connected = true;
  raw.s.gamepad.buttonsDown[2] = raw.s.gamepad.buttonsPressed[2] = true;  // pad X: Reload too
  f = m.Map(raw.Next());
  EXPECT_FALSE(Has(f.buttonsDown, "Reload")) << "already held";
  f = m.Map(raw.Up("r").Next());
  EXPECT_TRUE(f.buttonsUp.empty()) << "still held on the pad";
  EXPECT_TRUE(Has(f.keysUp, "r"));
  raw.s.gamepad.buttonsDown[2] = false;
  f = m.Map(raw.Next());
  EXPECT_TRUE(Has(f.buttonsUp, "Reload"));
  EXPECT_FALSE(Has(f.buttonsHeld, "Reload"));
}

TEST(InputMapper, APressShorterThanAFrameStillCounts) {
  InputMapper m;
  Raw raw;
  raw.s.mousePressed[0] = true;  // down and up again between two polls
  raw.s.mouseReleased[0] = true;
  auto f = m.Map(raw.Next());
  EXPECT_TRUE(Has(f.buttonsDown, "Shoot"));
  EXPECT_TRUE(m.ClickDown());
  f = m.Map(raw.Next());
  EXPECT_TRUE(Has(f.buttonsUp, "Shoot")) << "up on the next frame, like a scripted tap";
  EXPECT_FALSE(m.ClickDown());
}

TEST(InputMapper, MoveAndLookAxes) {
  InputBindings b = DefaultBindings();
  b.mouseSensitivity = 0.5f;
  InputMapper m(b);
  Raw raw;
  raw.Down("w").Down("a");
  raw.s.mouseDelta = {10, -4};  // right and up
  auto f = m.Map(raw.Next());
  EXPECT_EQ(Axis(f, "Vertical"), 1);
  EXPECT_EQ(Axis(f, "Horizontal"), -1);
  EXPECT_FLOAT_EQ(Axis(f, "Mouse X"), 5);
  EXPECT_FLOAT_EQ(Axis(f, "Mouse Y"), 2) << "moving the mouse up looks up";
  raw.Down("d");
  f = m.Map(raw.Next());
  EXPECT_EQ(Axis(f, "Horizontal"), 0) << "both sides held cancel";
  EXPECT_FALSE(std::any_of(f.axes.begin(), f.axes.end(), [](auto& a) { return a.first == "Mouse X"; }))
      << "no motion, no mouse axis";

  b.invertY = true;
  InputMapper inverted(b);
  Raw r2;
  r2.s.mouseDelta = {0, -4};
  EXPECT_FLOAT_EQ(Axis(inverted.Map(r2.Next()), "Mouse Y"), -2);
}

TEST(InputMapper, TheGamepadMovesLooksAndJumps) {
  InputMapper m;
  Raw raw;
  auto& pad = raw.s.gamepad;
  pad.connected = true;
  pad.axes = {0.1f, -1.0f, 1.0f, 0, -1, 1};  // left stick inside the dead zone sideways, fully up; right trigger in
  pad.buttonsDown[0] = pad.buttonsPressed[0] = true;  // A
  auto f = m.Map(raw.Next());
  EXPECT_EQ(Axis(f, "Horizontal"), 0);
  EXPECT_FLOAT_EQ(Axis(f, "Vertical"), 1) << "stick up walks forward";
  EXPECT_FLOAT_EQ(Axis(f, "Mouse X"), DefaultBindings().padLookSpeed);
  EXPECT_TRUE(Has(f.buttonsDown, "Shoot")) << "right trigger";
  EXPECT_FALSE(Has(f.buttonsHeld, "PowerPunch"));
  EXPECT_TRUE(Has(f.buttonsDown, "Submit")) << "A";
  EXPECT_TRUE(Has(f.keysDown, "space")) << "A jumps";
  EXPECT_TRUE(f.anyKey);
}

TEST(InputMapper, TheUseActionIsNoButtonOfTheGame) {
  InputMapper m;
  Raw raw;
  auto f = m.Map(raw.Down("e").Next());
  EXPECT_TRUE(m.UseDown());
  EXPECT_FALSE(Has(f.buttonsHeld, "Use"));
  m.Map(raw.Next());
  EXPECT_FALSE(m.UseDown()) << "once per press";
}

}  // namespace
}  // namespace zk::gles

// A click that worked a control of the interface: the game sees neither the press of the buttons
// bound to the left mouse button ("Shoot") nor its release; the next click is a shot again.
namespace zk::gles::click {

class Source : public zk::engine::InputSource {
 public:
  InputMapper mapper;
  InputState state;
  bool onControl = false;
  zk::engine::InputFrame Sample(long long) override {
    zk::engine::InputFrame f = mapper.Map(state);
    state.mousePressed = {};
    state.mouseReleased = {};
    return f;
  }
  void RunActions(long long, zk::engine::World& world) override {
    if (onControl && mapper.ClickDown()) ConsumeClick(world, mapper);
  }
};

class ShootWatch : public zk::Script {
  ZK_SCRIPT(ShootWatch)
 public:
  int downs = 0, ups = 0, heldFrames = 0;
  void Update() override {
    downs += zk::Input::ButtonDown("Shoot");
    ups += zk::Input::ButtonUp("Shoot");
    heldFrames += zk::Input::Button("Shoot");
  }
  void Describe(zk::Describer&) override {}
};

TEST(InputMapper, AClickThatAControlTookIsNoShot) {
  auto source = std::make_shared<Source>();
  zk::engine::Devices devices;
  devices.input = source;
  zk::engine::World world({}, devices);
  auto* watch = world.AddComponent<ShootWatch>(*world.CreateObject("Watch"));
  auto click = [&](bool onControl) {
    source->onControl = onControl;
    source->state.mouseDown[0] = source->state.mousePressed[0] = true;
    world.StepFrames(3);
    source->state.mouseDown[0] = false;
    source->state.mouseReleased[0] = true;
    world.StepFrames(2);
  };
  world.Step(1.0 / 60);
  click(true);
  EXPECT_EQ(watch->downs, 0);
  EXPECT_EQ(watch->ups, 0);
  EXPECT_EQ(watch->heldFrames, 0);
  click(false);
  EXPECT_EQ(watch->downs, 1) << "a click beside the controls shoots";
  EXPECT_EQ(watch->ups, 1);
  EXPECT_EQ(watch->heldFrames, 3);
}

}  // namespace zk::gles::click
