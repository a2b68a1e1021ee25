// The pose prop: an animator's state shown as a glide to a pose, a sound and an object shown.
#include <gtest/gtest.h>

#include <cmath>

#include "levels/state_cue.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

// A door leaf with one cue for "Open" and one for "Close", on the real door controller.
struct Leaf {
  test::Fixture fx;
  Animator* door;
  SceneObject* leaf;
  SceneObject* shown;

  Leaf() {
    // Both cues sit on the same object. The first adds its Offset and Turn to the resting pose: x
    // 1 + 2 = 3, yaw 30 + 60 = 90. The second gives neither, so its goal is the resting pose
    // itself, x 1 and yaw 30.
    fx.Build(nlohmann::json::parse(R"({"objects": [
      {"name": "Door", "components": [{"type": "Animator", "controller": "StoryDoor"},
                                      {"type": "AudioSource", "clip": "sounds/story/door.ogg"}]},
      {"name": "Banner", "active": false},
      {"name": "Leaf", "position": [1, 0, 0], "rotation": [0, 30, 0], "components": [
        {"type": "StateCue", "Source": "Door", "State": "Open", "Offset": [2, 0, 0], "Turn": [0, 60, 0], "Seconds": 1,
         "Sound": "Door", "Show": "Banner"},
        {"type": "StateCue", "Source": "Door", "State": "Close", "Seconds": 0.5}]}]})"));
    door = FindByName("Door")->GetComponent<Animator>();
    leaf = FindByName("Leaf");
    shown = FindByName("Banner");
    // Lets the scene start and settle before a test sets a trigger.
    fx.Step(2);
  }
  float X() const { return leaf->LocalPosition().x; }
  float Yaw() const { return leaf->LocalEulerAngles().y; }
};

TEST(StateCue, TheObjectRestsUntilItsStatePlays) {
  Leaf l;
  l.fx.StepSeconds(1);
  EXPECT_FLOAT_EQ(l.X(), 1);
  EXPECT_NEAR(l.Yaw(), 30, 1e-3);
  EXPECT_FALSE(l.shown->ActiveSelf());
  EXPECT_EQ(l.fx.Audio().plays.size(), 0u);
}

TEST(StateCue, ItGlidesToItsPoseOverItsSecondsWithOneSoundAndTheObjectShown) {
  Leaf l;
  l.door->SetTrigger("Open");
  l.fx.Step(2);
  EXPECT_TRUE(l.shown->ActiveSelf());
  EXPECT_EQ(l.fx.Audio().CountOf("sounds/story/door.ogg"), 1);
  // Less than the cue's one second, so x must lie strictly between 1 and 3. The wide bounds avoid
  // tying the test to a particular easing curve.
  l.fx.StepSeconds(0.4);
  EXPECT_GT(l.X(), 1.1f);
  EXPECT_LT(l.X(), 2.9f) << "still on its way";
  l.fx.StepSeconds(1);
  EXPECT_NEAR(l.X(), 3, 1e-4);
  EXPECT_NEAR(l.Yaw(), 90, 1e-2);
  l.fx.StepSeconds(2);
  EXPECT_NEAR(l.X(), 3, 1e-4) << "it stays in its pose while the state plays";
  EXPECT_EQ(l.fx.Audio().CountOf("sounds/story/door.ogg"), 1) << "the sound belongs to the state's start";
}

TEST(StateCue, TheNextStatesCueGlidesFromWhereTheLastLeftIt) {
  Leaf l;
  l.door->SetTrigger("Open");
  l.fx.StepSeconds(0.3);  // half way
  // Read from the scene rather than computed, so the check below holds whatever the glide's curve.
  const float mid = l.X();
  l.door->SetTrigger("Close");
  l.fx.Step(2);
  // The tolerance covers the movement of the two frames just stepped, yet a snap to x = 1 from
  // well along the way would exceed it.
  EXPECT_NEAR(l.X(), mid, 0.2f) << "no jump back to the resting place";
  // Just over the closing cue's 0.5 seconds, so the glide has ended and the exact resting pose can
  // be checked.
  l.fx.StepSeconds(0.6);
  EXPECT_NEAR(l.X(), 1, 1e-4);
  EXPECT_NEAR(l.Yaw(), 30, 1e-2);
}

TEST(StateCue, ASwitchedOffAnimatorCuesNothing) {
  Leaf l;
  // Switched off before the trigger is set, so "Open" never starts to play. One second would
  // otherwise be enough to show the banner and move the leaf.
  l.door->SetEnabled(false);
  l.door->SetTrigger("Open");
  l.fx.StepSeconds(1);
  EXPECT_FALSE(l.shown->ActiveSelf());
  EXPECT_FLOAT_EQ(l.X(), 1);
}

}  // namespace
}  // namespace zk
