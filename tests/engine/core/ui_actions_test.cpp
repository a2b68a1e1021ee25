// Clicks and the use action as every target performs them.
#include <gtest/gtest.h>

#include "engine/core/ui_actions.h"
#include "tests/support/fixture.h"

namespace zk::test {
namespace {

// Drives the shared click and use functions on a few objects and checks what each one does.
// ClickControl acts by the component it finds: a Button sends its onClick message, a Toggle flips,
// and an InputField takes the focus away from the field that had it. UseObject sends "ACTION" to
// the Door directly, which is why its recorder goes from 1 to 2.
TEST(UiActions, AClickPressesAButtonFlipsASwitchOrFocusesAField) {
  Fixture f;
  auto* target = f.Add<MessageRecorder>(f.Object("Door"));
  SceneObject* ok = f.Object("OK");
  f.Add<Button>(ok)->onClick.push_back({Ref<SceneObject>(&target->Object()), "ACTION", {}});
  SceneObject* music = f.Object("Music");
  auto* toggle = f.Add<Toggle>(music);
  SceneObject* name = f.Object("Name");
  auto* field = f.Add<InputField>(name);
  SceneObject* other = f.Object("Other");
  auto* otherField = f.Add<InputField>(other);
  otherField->focused = true;
  SceneObject* wall = f.Object("Wall");

  EXPECT_TRUE(engine::ClickControl(f.World(), *ok));
  EXPECT_EQ(target->Count("ACTION"), 1);
  EXPECT_TRUE(engine::ClickControl(f.World(), *music));
  EXPECT_TRUE(toggle->isOn);
  EXPECT_TRUE(engine::ClickControl(f.World(), *name));
  EXPECT_TRUE(field->focused);
  EXPECT_FALSE(otherField->focused) << "one field has the focus at a time";
  std::string why;
  // An object with no control on it is refused, and the reason names it.
  EXPECT_FALSE(engine::ClickControl(f.World(), *wall, &why));
  EXPECT_NE(why.find("\"Wall\""), std::string::npos) << why;

  engine::UseObject(f.World(), target->Object());
  EXPECT_EQ(target->Count("ACTION"), 2);
  EXPECT_EQ(engine::UseFromCamera(f.World()), nullptr) << "no camera, nothing used";
}

}  // namespace
}  // namespace zk::test
