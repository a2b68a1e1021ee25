// The character controller: walls stop it, it slides along them, climbs low steps, stands, falls.
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_fixture.h"

namespace zk::phys {
namespace {

using testing::AddBody;
using testing::AddBox;
using testing::AddCharacter;
using testing::AddFloor;

constexpr float kFrame = 1.0f / 60.0f;

// Walks the character by velocity (world units per second) for some frames, with the gravity a
// first-person controller would add while not grounded.
struct Walker {
  PhysicsWorld& world;
  BodyId body;
  float fall = 0.0f;  // downward speed, units per second
  CharacterMoveResult Walk(const glm::vec3& velocity, int frames) {
    CharacterMoveResult r;
    for (int i = 0; i < frames; ++i) {
      fall = world.IsGrounded(body) ? 1.0f : fall + 20.0f * kFrame;
      r = world.MoveCharacter(body, (velocity - glm::vec3(0, fall, 0)) * kFrame, kFrame);
    }
    return r;
  }
};

TEST(Character, StandsOnTheFloorAndFallsOffItsEdge) {
  PhysicsWorld world;
  AddFloor(world, 5.0f);
  BodyId player = AddCharacter(world, glm::vec3(0, 1, 0));
  Walker w{world, player};
  CharacterMoveResult r = w.Walk(glm::vec3(0), 60);
  EXPECT_TRUE(r.grounded);
  EXPECT_NEAR(world.BodyPosition(player).y, 0.0f, 1e-3f);
  r = w.Walk(glm::vec3(5, 0, 0), 90);  // off the edge at x = 5.5
  EXPECT_FALSE(r.grounded);
  EXPECT_LT(world.BodyPosition(player).y, -1.0f);
}

TEST(Character, WallStopsItAndItSlidesAlong) {
  PhysicsWorld world;
  AddFloor(world);
  ColliderId wall = AddBox(world, glm::vec3(3, 1.5f, 0), glm::vec3(0.5f, 1.5f, 10));
  BodyId player = AddCharacter(world, glm::vec3(0));
  Walker w{world, player};
  w.Walk(glm::vec3(0), 2);
  CharacterMoveResult r = w.Walk(glm::vec3(5, 0, 0), 60);
  EXPECT_TRUE(r.hitSides);
  EXPECT_NEAR(world.BodyPosition(player).x, 2.0f, 0.01f);  // wall face 2.5 less the radius
  EXPECT_NEAR(world.BodyPosition(player).y, 0.0f, 0.01f);
  // Walking diagonally into it keeps the sideways part of the motion.
  r = w.Walk(glm::vec3(3, 0, 3), 60);
  EXPECT_NEAR(world.BodyPosition(player).x, 2.0f, 0.01f);
  EXPECT_NEAR(world.BodyPosition(player).z, 3.0f, 0.05f);
  EXPECT_TRUE(r.grounded);
  // A trigger or a switched-off wall does not stop it.
  world.SetColliderTrigger(wall, true);
  w.Walk(glm::vec3(5, 0, 0), 30);
  EXPECT_GT(world.BodyPosition(player).x, 4.0f);
}

TEST(Character, StoppedByKinematicBodiesAndAgentsNotByFreeBodies) {
  PhysicsWorld world;
  AddFloor(world);
  ShapeDesc block = ShapeDesc::Box(glm::vec3(0, 1, 0), glm::vec3(0.5f, 1, 0.5f));
  AddBody(world, BodyKind::Kinematic, glm::vec3(2, 0, 0), block);
  AddBody(world, BodyKind::Agent, glm::vec3(-2, 0, 0), ShapeDesc::Capsule(glm::vec3(0, 1, 0), 0.5f, 2.0f));
  BodyId free = AddBody(world, BodyKind::Dynamic, glm::vec3(0, 0, 2), block);
  world.SetUseGravity(free, false);
  struct Case {
    glm::vec3 velocity;
    glm::vec3 end;
  };
  for (Case c : {Case{glm::vec3(4, 0, 0), glm::vec3(1, 0, 0)}, Case{glm::vec3(-4, 0, 0), glm::vec3(-1, 0, 0)},
                 Case{glm::vec3(0, 0, 4), glm::vec3(0, 0, 4)}}) {
    BodyId player = AddCharacter(world, glm::vec3(0));
    Walker w{world, player};
    w.Walk(glm::vec3(0), 2);
    w.Walk(c.velocity, 60);
    glm::vec3 p = world.BodyPosition(player);
    EXPECT_NEAR(p.x, c.end.x, 0.01f) << c.velocity.x << "," << c.velocity.z;
    EXPECT_NEAR(p.z, c.end.z, 0.01f) << c.velocity.x << "," << c.velocity.z;
    world.RemoveBody(player);
  }
}

struct StepCase {
  float height;  // of the ledge, world units
  bool climbs;
};

class StepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepTest, ClimbsLedgesUpToTheStepHeightOnly) {
  const StepCase& c = GetParam();
  PhysicsWorld world;  // default step height 0.3
  AddFloor(world);
  // A platform from x = 2 onwards, its top at the ledge height.
  AddBox(world, glm::vec3(7, c.height * 0.5f, 0), glm::vec3(5, c.height * 0.5f, 5));
  BodyId player = AddCharacter(world, glm::vec3(0));
  Walker w{world, player};
  w.Walk(glm::vec3(0), 2);
  w.Walk(glm::vec3(4, 0, 0), 90);
  glm::vec3 p = world.BodyPosition(player);
  if (c.climbs) {
    EXPECT_GT(p.x, 5.0f) << c.height;
    EXPECT_NEAR(p.y, c.height, 0.01f);
    EXPECT_TRUE(world.IsGrounded(player));
  } else {
    // Against the ledge's face, or against its edge where the rounded bottom meets it.
    EXPECT_GE(p.x, 1.49f) << c.height;
    EXPECT_LT(p.x, 1.6f) << c.height;
    EXPECT_NEAR(p.y, 0.0f, 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(Ledges, StepTest,
                         ::testing::Values(StepCase{0.05f, true}, StepCase{0.2f, true}, StepCase{0.29f, true},
                                           StepCase{0.35f, false}, StepCase{0.45f, false}, StepCase{0.6f, false},
                                           StepCase{1.5f, false}));

TEST(Character, HigherStepHeightClimbsHigherLedges) {
  PhysicsWorld world;
  AddFloor(world);
  AddBox(world, glm::vec3(7, 0.25f, 0), glm::vec3(5, 0.25f, 5));
  BodyId player = AddCharacter(world, glm::vec3(0));
  Walker w{world, player};
  w.Walk(glm::vec3(0), 2);
  w.Walk(glm::vec3(4, 0, 0), 60);
  EXPECT_NEAR(world.BodyPosition(player).y, 0.0f, 0.01f);
  world.SetStepHeight(player, 0.6f);
  w.Walk(glm::vec3(4, 0, 0), 60);
  EXPECT_NEAR(world.BodyPosition(player).y, 0.5f, 0.01f);
}

TEST(Character, JumpLeavesTheGroundAndACeilingStopsIt) {
  PhysicsWorld world;
  AddFloor(world);
  AddBox(world, glm::vec3(0, 3.0f, 0), glm::vec3(2, 0.25f, 2));  // ceiling underside at 2.75
  BodyId player = AddCharacter(world, glm::vec3(0));
  Walker w{world, player};
  w.Walk(glm::vec3(0), 2);
  ASSERT_TRUE(world.IsGrounded(player));
  bool hitAbove = false;
  float top = 0.0f;
  float up = 6.0f;
  for (int i = 0; i < 60; ++i) {
    CharacterMoveResult r = world.MoveCharacter(player, glm::vec3(0, up * kFrame, 0), kFrame);
    up -= 20.0f * kFrame;
    hitAbove = hitAbove || r.hitAbove;
    if (r.hitAbove && up > 0.0f) up = 0.0f;
    top = std::max(top, world.BodyPosition(player).y);
  }
  EXPECT_TRUE(hitAbove);
  EXPECT_NEAR(top, 0.75f, 0.01f);  // head (2 units tall) against the ceiling
  EXPECT_TRUE(world.IsGrounded(player));
  EXPECT_NEAR(world.BodyPosition(player).y, 0.0f, 0.01f);
}

}  // namespace
}  // namespace zk::phys
