// A long game: freed colliders and bodies give their slots back, and far-flung or broken
// positions keep every table access in bounds.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_fixture.h"

namespace zk::phys {
namespace {

using namespace testing;

TEST(LongGame, SpawnedAndDestroyedBodiesReuseTheirSlots) {
  PhysicsWorld w;
  AddFloor(w);
  // An hour of an arena: ads come and go, twelve at a time.
  for (int wave = 0; wave < 500; ++wave) {
    std::vector<BodyId> ads;
    for (int i = 0; i < 12; ++i)
      ads.push_back(AddBody(w, BodyKind::Agent, glm::vec3(i * 2.0f - 12.0f, 0, 5), ShapeDesc::Box(glm::vec3(0, 1, 0), glm::vec3(0.5f))));
    w.Step(1.0f / 60.0f);
    for (BodyId id : ads) w.RemoveBody(id);
  }
  EXPECT_LE(w.BodySlots(), 12u);
  EXPECT_LE(w.ColliderSlots(), 13u);
}

TEST(LongGame, AReusedSlotStartsFreshAndReportsItsOwnTouches) {
  PhysicsWorld w;
  ColliderId trigger = AddBox(w, glm::vec3(0, 1, 0), glm::vec3(1), /*user=*/1, 0, /*trigger=*/true);
  ColliderId first = kNone;
  BodyId inside = AddBody(w, BodyKind::Kinematic, glm::vec3(0, 1, 0), ShapeDesc::Sphere(glm::vec3(0), 0.5f), 2, &first);
  w.Step(1.0f / 60.0f);
  ASSERT_EQ(w.Events().size(), 1u);
  w.RemoveBody(inside);
  // The same slot, far from the trigger: no touch may carry over.
  ColliderId second = kNone;
  BodyId away = AddBody(w, BodyKind::Kinematic, glm::vec3(50, 1, 0), ShapeDesc::Sphere(glm::vec3(0), 0.5f), 3, &second);
  EXPECT_EQ(second, first);
  w.Step(1.0f / 60.0f);
  EXPECT_TRUE(w.Events().empty());
  EXPECT_TRUE(w.TouchingPairs().empty());
  // Moved into the trigger it enters as itself.
  w.SetBodyPose(away, glm::vec3(0, 1, 0), glm::quat(1, 0, 0, 0));
  w.Step(1.0f / 60.0f);
  ASSERT_EQ(w.Events().size(), 1u);
  EXPECT_EQ(w.Events()[0].a, trigger);
  EXPECT_EQ(w.Events()[0].userB, 3u);
}

TEST(LongGame, ACrowdRemovedAtOnceEndsItsTouchesAndASlotTakenAgainTouchesAnew) {
  PhysicsWorld w;
  const ColliderId floor = AddFloor(w);
  // Eight ads standing on the floor, removed in one go (a wave cleared in one frame).
  std::vector<BodyId> ads;
  for (int i = 0; i < 8; ++i)
    ads.push_back(AddBody(w, BodyKind::Agent, glm::vec3(i * 2.0f, 0, 0), ShapeDesc::Box(glm::vec3(0, 1, 0), glm::vec3(0.5f, 1, 0.5f))));
  w.Step(1.0f / 60.0f);
  ASSERT_EQ(w.Events().size(), 8u);
  for (BodyId id : ads) w.RemoveBody(id);
  EXPECT_TRUE(w.TouchingPairs().empty());
  // A new one in the last one's slot and place, before the next step: a touch of its own.
  ColliderId box = kNone;
  AddBody(w, BodyKind::Agent, glm::vec3(14, 0, 0), ShapeDesc::Box(glm::vec3(0, 1, 0), glm::vec3(0.5f, 1, 0.5f)), 9, &box);
  w.Step(1.0f / 60.0f);
  ASSERT_EQ(w.Events().size(), 1u);
  EXPECT_EQ(w.Events()[0].userA == 9u ? w.Events()[0].b : w.Events()[0].a, floor);
  EXPECT_EQ(w.TouchingPairs(), (std::vector<std::pair<ColliderId, ColliderId>>{{std::min(floor, box), std::max(floor, box)}}));
}

TEST(LongGame, FarFlungAndBrokenPositionsStayDefined) {
  // A body thrown out of the world or one whose position went NaN must not index outside the
  // grids or the ray tree (the sanitizer build checks every conversion).
  PhysicsWorld w;
  AddFloor(w);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float x : {1.0e9f, -1.0e30f, std::numeric_limits<float>::infinity(), nan}) {
    AddBox(w, glm::vec3(x, 0, x), glm::vec3(1));
    AddBody(w, BodyKind::Dynamic, glm::vec3(x, 2, 0), ShapeDesc::Sphere(glm::vec3(0), 0.5f));
  }
  for (int i = 0; i < 10; ++i) w.Step(1.0f / 60.0f);
  RayHit hit;
  EXPECT_TRUE(w.RayCast(glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), 10.0f, hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace zk::phys
