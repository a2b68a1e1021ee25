// Clicks on the interface: the topmost active, enabled control under the mouse gets them; a
// text field takes the focus and then the typing; the use action strikes what is ahead.
#include "backends/gles/widget_layout.h"

#include <gtest/gtest.h>

#include "backends/gles/window_input.h"
#include "tests/support/fixture.h"

namespace zk::gles {
namespace {

using zk::SceneObject;
using Json = nlohmann::json;

// Scene description of one 200x60 control with a rectangle, a picture and the component under
// test. Keys in extra are merged into that component and win over its type if they clash.
Json Control(const std::string& name, glm::vec2 offset, const std::string& type, Json extra = Json::object()) {
  Json component = {{"type", type}};
  component.update(extra);
  return {{"name", name},
          {"components",
           {{{"type", "UIRect"}, {"offset", {offset.x, offset.y}}, {"size", {200, 60}}}, {{"type", "Image"}}, component}}};
}

// A click handler with one entry, which sends the message to the object named "Receiver" that
// SetUp creates.
Json Click(const std::string& message) { return {{"onClick", {{{"target", "Receiver"}, {"operation", message}}}}}; }

// GoogleTest makes a new fixture for each test, so every test starts with a freshly built scene
// and message counts of zero.
class ClickTest : public ::testing::Test {
 protected:
  zk::test::Fixture fx;
  // Borrowed from the scene that fx builds; valid only after SetUp.
  zk::test::MessageRecorder* receiver = nullptr;

  void SetUp() override {
    Json label = {{"name", "Label"}, {"components", {{{"type", "UIRect"}, {"size", {200, 60}}}, {{"type", "Text"}, {"text", "Go"}}}}};
    Json under = Control("Under", {0, 0}, "Button", Click("Walking"));
    // "Under" spans -100 to 100 across and this one -50 to 150, so they share -50 to 100.
    Json over = Control("Over", {50, 0}, "Button", Click("FIGHT"));  // overlaps "Under" on its right
    over["children"] = Json::array({label});  // a list under every compiler (braces alone may make an object)
    // Order matters: "Over" follows "Under" in the list, which puts it on top where they overlap.
    // "Blocker" has a rectangle but no control.
    fx.Build({{"objects",
               {{{"name", "Receiver"}, {"components", {{{"type", "MessageRecorder"}}}}}, under, over, Control("Off", {0, 200}, "Button", Click("Ended")),
                Control("Switch", {0, -200}, "Toggle"), Control("Name", {300, -200}, "InputField"),
                {{"name", "Blocker"}, {"components", {{{"type", "UIRect"}, {"offset", {-400, 0}}, {"size", {100, 100}}}}}}}}});
    // The button stays active and enabled; only this flag keeps it from being clicked.
    zk::FindByName("Off")->GetComponent<zk::Button>()->interactable = false;
    receiver = zk::FindByName("Receiver")->GetComponent<zk::test::MessageRecorder>();
  }

  // The centre of the screen is (640, 360) at the reference size; offsets are from there.
  SceneObject* At(glm::vec2 offset, glm::vec2 screen = {1280, 720}) {
    // Offsets are in reference pixels and grow with the window. At 1920x1080 the scale is 1.5, so
    // {120, 10} becomes {180, 15} and the click lands on (1140, 555).
    const float s = UiScale(screen);
    return ClickAt(fx.World(), screen, screen * 0.5f + offset * s);
  }
};

TEST_F(ClickTest, TheTopmostEnabledControlUnderTheMouseIsClicked) {
  struct Case {
    const char* what;
    glm::vec2 offset;
    const char* clicked;  // nullptr: nothing
  };
  // The offsets follow from the spans in SetUp: -90 lies left of "Over", 0 is in both, and 120 is
  // past the right edge of "Under".
  const Case cases[] = {{"only the lower button", {-90, 0}, "Under"},
                        {"both: the later one is on top", {0, 0}, "Over"},
                        {"through its own label", {120, 10}, "Over"},
                        {"a button that is not interactable", {0, 200}, nullptr},
                        {"a widget that is no control", {-400, 0}, nullptr},
                        {"empty screen", {500, 300}, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(1920, 1080)}) {
      SceneObject* o = At(c.offset, screen);
      EXPECT_EQ(o ? o->Name() : std::string("nothing"), c.clicked ? c.clicked : "nothing");
    }
  }
  // Every case is clicked at two window sizes: two cases hit "Over", giving 4, and one hits
  // "Under", giving 2.
  EXPECT_EQ(receiver->Count("FIGHT"), 4);
  EXPECT_EQ(receiver->Count("Walking"), 2);
  EXPECT_EQ(receiver->Count("Ended"), 0);
}

TEST_F(ClickTest, InactiveAndDisabledControlsLetTheClickThrough) {
  zk::FindByName("Over")->SetActive(false);
  EXPECT_EQ(At({0, 0})->Name(), "Under");
  // Here the component is switched off while its object stays active, the other way to take a
  // control out.
  zk::FindByName("Under")->GetComponent<zk::Button>()->SetEnabled(false);
  EXPECT_EQ(At({0, 0}), nullptr);
  // Still 1 from the first click; the second found no control and sent nothing.
  EXPECT_EQ(receiver->Count("Walking"), 1);
}

TEST_F(ClickTest, ASwitchFlipsAndATextFieldTakesTheTyping) {
  auto* toggle = zk::FindByName("Switch")->GetComponent<zk::Toggle>();
  // The switch starts off, so one click turns it on and the next turns it off again.
  At({0, -200});
  EXPECT_TRUE(toggle->isOn);
  At({0, -200});
  EXPECT_FALSE(toggle->isOn);

  auto* field = zk::FindByName("Name")->GetComponent<zk::InputField>();
  EXPECT_EQ(At({300, -200})->Name(), "Name");
  EXPECT_TRUE(field->focused);
  EXPECT_FALSE(toggle->isOn) << "the field's click did not reach the switch";
}

TEST(UseAction, SendsActionToWhatIsAheadWithinReach) {
  zk::test::Fixture fx;
  SceneObject* cam = fx.Object("Camera", nullptr, {0, 1.6f, 0});
  cam->SetTag("MainCamera");
  SceneObject* near = fx.Object("Door", nullptr, {0, 1.6f, 2.5f});
  // A unit cube around z = 2.5, so its near face is 2 units ahead of the camera.
  fx.Add<zk::BoxCollider>(near)->SetSize(zk::Vec3(1));
  auto* door = fx.Add<zk::test::MessageRecorder>(near);
  SceneObject* far = fx.Object("Far", nullptr, {3, 1.6f, 5});
  fx.Add<zk::BoxCollider>(far)->SetSize(zk::Vec3(1));
  auto* farRec = fx.Add<zk::test::MessageRecorder>(far);
  // One step runs after the scene is built and before the first use.
  fx.Step(1);

  EXPECT_EQ(UseAction(fx.World()), near);
  EXPECT_EQ(door->Count("ACTION"), 1);
  // The distance to the centre is sqrt(3² + 5²), about 5.83.
  cam->LookAt({3, 1.6f, 5});  // 5.8 units away: out of reach
  EXPECT_EQ(UseAction(fx.World()), nullptr);
  // Now the centre is 3 units ahead and the near face 2.5, within reach.
  cam->SetPosition({3, 1.6f, 2.0f});
  cam->LookAt({3, 1.6f, 5});
  EXPECT_EQ(UseAction(fx.World()), far);
  EXPECT_EQ(farRec->Count("ACTION"), 1);
  // The two later uses sent nothing more to the door.
  EXPECT_EQ(door->Count("ACTION"), 1);
}

}  // namespace
}  // namespace zk::gles
