// Rigid bodies: kinematic ones stay put, free ones fall, land and fly where impulses send them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_fixture.h"

namespace zk::phys {
namespace {

using testing::AddBody;
using testing::AddBox;
using testing::AddCharacter;
using testing::AddFloor;

// Expected values below are tied to this step. The fall test's 1.267 units and the damping test's
// exponent of 60 both assume 60 steps per second, so a different step needs new numbers there.
constexpr float kFrame = 1.0f / 60.0f;

// Rounds to the nearest whole frame instead of truncating, so a quotient that lands just under 30
// for half a second still gives 30 steps; 0.1 s gives 6.
void Simulate(PhysicsWorld& world, float seconds) {
  int frames = static_cast<int>(std::lround(seconds / kFrame));
  for (int i = 0; i < frames; ++i) world.Step(kFrame);
}

TEST(Bodies, KinematicBodyIgnoresGravityAndImpulses) {
  PhysicsWorld world;
  AddFloor(world);
  BodyId body = AddBody(world, BodyKind::Kinematic, glm::vec3(1, 3, 2), ShapeDesc::Sphere(glm::vec3(0), 0.5f));
  world.AddImpulse(body, glm::vec3(20, 5, 10));
  Simulate(world, 1.0f);
  // Exact equality is intended: a second of gravity would have moved a free body about 5 units,
  // and even a slight drift has to fail.
  EXPECT_EQ(world.BodyPosition(body), glm::vec3(1, 3, 2));
  world.SetBodyPose(body, glm::vec3(4, 3, 2), glm::quat(1, 0, 0, 0));  // only the engine moves it
  Simulate(world, 0.5f);
  EXPECT_EQ(world.BodyPosition(body), glm::vec3(4, 3, 2));
}

struct FallCase {
  const char* name;
  ShapeDesc shape;
  float restHeight;  // body origin above the floor top when resting
};

class FallTest : public ::testing::TestWithParam<FallCase> {};

TEST_P(FallTest, FreeBodyFallsAndComesToRestOnTheFloor) {
  const FallCase& c = GetParam();
  PhysicsWorld world;
  AddFloor(world, 20.0f, 1.0f);  // floor top at y = 1
  BodyId body = AddBody(world, BodyKind::Dynamic, glm::vec3(0, 6, 0), c.shape);
  // The n (n + 1) form below holds when each step updates velocity before position. The continuous
  // formula g t^2 / 2 gives 1.226, which is 0.041 less and outside the 0.01 tolerance, so this
  // check also pins the integration order.
  Simulate(world, 0.5f);
  // Free fall stepped at 60 Hz: g dt^2 n (n + 1) / 2 = 1.267 units after 30 steps.
  EXPECT_NEAR(world.BodyPosition(body).y, 6.0f - 1.267f, 0.01f) << c.name;
  // After 30 steps the speed is 9.81 * 0.5 = 4.9, leaving some margin past 4.5.
  EXPECT_LT(world.Velocity(body).y, -4.5f);
  // The whole drop is about 5 units and takes roughly a second, so these two extra seconds cover
  // the landing and the settling.
  Simulate(world, 2.0f);
  EXPECT_NEAR(world.BodyPosition(body).y, 1.0f + c.restHeight, 0.02f) << c.name;
  EXPECT_NEAR(world.Velocity(body).y, 0.0f, 0.2f);
  EXPECT_NEAR(world.BodyPosition(body).x, 0.0f, 1e-4f);
}

// Rest height is the distance from the body origin down to the shape's lowest point. The capsule
// is centred 1 above the origin and is 2 tall, so its bottom lies at the origin and the height is
// 0.
INSTANTIATE_TEST_SUITE_P(
    Shapes, FallTest,
    ::testing::Values(FallCase{"sphere", ShapeDesc::Sphere(glm::vec3(0), 0.5f), 0.5f},
                      FallCase{"box", ShapeDesc::Box(glm::vec3(0), glm::vec3(0.4f, 0.3f, 0.4f)), 0.3f},
                      FallCase{"capsule with feet at the origin", ShapeDesc::Capsule(glm::vec3(0, 1, 0), 0.5f, 2.0f), 0.0f}));

TEST(Bodies, FallingBodyIsStoppedByAThinFloor) {
  PhysicsWorld world;
  AddBox(world, glm::vec3(0, -0.025f, 0), glm::vec3(10, 0.025f, 10));  // 5 cm slab
  BodyId body = AddBody(world, BodyKind::Dynamic, glm::vec3(0, 30, 0), ShapeDesc::Sphere(glm::vec3(0), 0.25f));
  // The sphere falls 29.75 units and arrives after about 2.5 s at some 24 units per second. That
  // is 0.4 units per step, eight times the slab's thickness, so its centre can jump from above the
  // slab to below it within one step.
  Simulate(world, 4.0f);
  EXPECT_NEAR(world.BodyPosition(body).y, 0.25f, 0.02f);
}

struct ImpulseCase {
  glm::vec3 impulse;
  float mass;
};

class ImpulseTest : public ::testing::TestWithParam<ImpulseCase> {};

// The boss's throws: impulses in world axes, a velocity change of impulse / mass.
TEST_P(ImpulseTest, ImpulseSendsTheBodyTheRightWay) {
  const ImpulseCase& c = GetParam();
  PhysicsWorld world;
  // The floor has to be large: a throw of (20, 5, 10) at mass 1 stays up for about a second and
  // covers some 20 units in x before it starts to slide.
  AddFloor(world, 200.0f);
  BodyDesc d;
  d.kind = BodyKind::Dynamic;
  d.position = glm::vec3(0, 0, 0);
  d.mass = c.mass;
  BodyId body = world.AddBody(d);
  ColliderDesc cd;
  cd.shape = ShapeDesc::Capsule(glm::vec3(0, 1, 0), 0.5f, 2.0f);
  cd.body = body;
  world.AddCollider(cd);
  world.Step(kFrame);  // resting on the floor
  world.AddImpulse(body, c.impulse);
  glm::vec3 expected = c.impulse / c.mass;
  // Checked before the next step, because the impulse must change the velocity at once. Exact
  // equality also requires the resting step to have left no velocity behind.
  EXPECT_EQ(world.Velocity(body), expected);
  world.Step(kFrame);
  glm::vec3 v = world.Velocity(body);
  EXPECT_NEAR(v.x, expected.x, 1e-4f);
  EXPECT_NEAR(v.z, expected.z, 1e-4f);
  // One step of gravity takes off 0.1635, while x and z above must show no friction from the floor
  // the body is just leaving.
  EXPECT_NEAR(v.y, expected.y - 9.81f * kFrame, 1e-3f);
  glm::vec3 p = world.BodyPosition(body);
  EXPECT_NEAR(p.x, expected.x * kFrame, 1e-4f);
  EXPECT_NEAR(p.z, expected.z * kFrame, 1e-4f);
  // In flight it keeps heading the same way across the floor.
  Simulate(world, 0.1f);
  p = world.BodyPosition(body);
  // The mass 4 throw is the tightest case. It rises at 5 / 4 = 1.25, so after 1 + 6 steps it is at
  // 0.146 - 0.076 = 0.07.
  EXPECT_GT(p.y, 0.05f);
  glm::vec2 flat(p.x, p.z);
  glm::vec2 want = glm::normalize(glm::vec2(expected.x, expected.z));
  EXPECT_NEAR(glm::dot(glm::normalize(flat), want), 1.0f, 1e-4f);
  // Then it lands and friction brings it to a stop.
  Simulate(world, 5.0f);
  EXPECT_NEAR(world.BodyPosition(body).y, 0.0f, 0.02f);
  EXPECT_NEAR(glm::length(world.Velocity(body)), 0.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Throws, ImpulseTest,
                         ::testing::Values(ImpulseCase{glm::vec3(20, 5, 10), 1.0f},
                                           ImpulseCase{glm::vec3(-20, 5, 10), 1.0f},
                                           ImpulseCase{glm::vec3(0, 3, -15), 1.0f},
                                           ImpulseCase{glm::vec3(20, 5, 10), 4.0f}));

TEST(Bodies, LinearDampingSlowsAFreeBody) {
  PhysicsWorld world;
  BodyDesc d;
  d.kind = BodyKind::Dynamic;
  // With gravity off and no collider attached, damping is the one thing left to change the speed.
  d.useGravity = false;
  d.linearDamping = 2.0f;
  BodyId body = world.AddBody(d);
  world.SetVelocity(body, glm::vec3(10, 0, 0));
  // Each step divides the speed by 1 + 2 dt, which leaves about 1.398 of the initial 10.
  // Continuous decay, 10 e^-2 = 1.353, would miss the tolerance.
  Simulate(world, 1.0f);
  // (1 + 2 dt)^-60 of the speed is left after one second.
  EXPECT_NEAR(world.Velocity(body).x, 10.0f * std::pow(1.0f + 2.0f * kFrame, -60.0f), 1e-3f);
}

TEST(Bodies, FreeBodyIsStoppedByKinematicBodiesButPassesTriggers) {
  PhysicsWorld world;
  AddFloor(world);
  AddBody(world, BodyKind::Kinematic, glm::vec3(3, 1, 0), ShapeDesc::Box(glm::vec3(0), glm::vec3(0.5f, 1, 2)));
  AddBox(world, glm::vec3(-3, 1, 0), glm::vec3(0.5f, 1, 2), 0, 0, true);
  BodyDesc d;
  d.kind = BodyKind::Dynamic;
  d.position = glm::vec3(0, 0.5f, 0);
  // The spheres start touching the floor, so friction would slow them and spoil the distances
  // expected below.
  d.friction = 0.0f;
  BodyId right = world.AddBody(d);
  BodyId left = world.AddBody(d);
  for (BodyId b : {right, left}) {
    ColliderDesc c;
    c.shape = ShapeDesc::Sphere(glm::vec3(0), 0.5f);
    c.pose.position = d.position;
    c.body = b;
    world.AddCollider(c);
  }
  world.SetVelocity(right, glm::vec3(5, 0, 0));
  world.SetVelocity(left, glm::vec3(-5, 0, 0));
  Simulate(world, 1.0f);
  // The block's near face is at 3 - 0.5 = 2.5, less the sphere's radius of 0.5. On the other side
  // a solid box would hold the sphere at -2, whereas passing the trigger at speed 5 takes it to
  // about -5.
  EXPECT_NEAR(world.BodyPosition(right).x, 2.0f, 0.01f);
  EXPECT_LT(world.BodyPosition(left).x, -4.5f);
}

// The throw: the character becomes a free body, is pushed, and becomes a character again.
TEST(Bodies, KinematicFlagSwapsAPlayerBetweenCharacterAndFreeBody) {
  PhysicsWorld world;
  AddFloor(world, 200.0f);
  ColliderId walker = kNone;
  BodyId player = AddCharacter(world, glm::vec3(0), 1, &walker);
  ColliderDesc c;
  c.shape = ShapeDesc::Capsule(glm::vec3(0, 1, 0), 0.5f, 2.0f);
  c.body = player;
  // Starts disabled so that the body has one active capsule at a time; the two occupy the same
  // space and are swapped around the throw.
  c.enabled = false;
  ColliderId free = world.AddCollider(c);
  // Grounding comes from a character move, so a small push down into the floor sets it without
  // stepping the world.
  world.MoveCharacter(player, glm::vec3(0, -0.1f, 0));
  ASSERT_TRUE(world.IsGrounded(player));

  world.SetColliderEnabled(walker, false);
  world.SetColliderEnabled(free, true);
  // Swapping colliders does not change the body's kind; that takes the SetKinematic call.
  EXPECT_TRUE(world.IsKinematic(player));
  world.SetKinematic(player, false);
  EXPECT_EQ(world.GetBodyKind(player), BodyKind::Dynamic);
  EXPECT_FALSE(world.IsKinematic(player));
  EXPECT_EQ(world.MoveCharacter(player, glm::vec3(1, 0, 0)).moved, glm::vec3(0));  // controller is off
  world.AddImpulse(player, glm::vec3(20, 5, 10));
  Simulate(world, 3.0f);
  glm::vec3 landed = world.BodyPosition(player);
  EXPECT_GT(landed.x, 2.0f);
  EXPECT_GT(landed.z, 1.0f);

  world.SetColliderEnabled(free, false);
  world.SetColliderEnabled(walker, true);
  world.SetKinematic(player, true);
  // The body returns to Character, not plain Kinematic, so the kind it had before the throw must
  // survive it.
  EXPECT_EQ(world.GetBodyKind(player), BodyKind::Character);
  world.AddImpulse(player, glm::vec3(0, 50, 0));  // ignored now
  Simulate(world, 0.5f);
  // Character bodies are not moved by Step, neither by gravity nor by the impulse above, so the
  // landing position must match exactly.
  EXPECT_EQ(world.BodyPosition(player), landed);
  EXPECT_NEAR(world.MoveCharacter(player, glm::vec3(1, 0, 0)).moved.x, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace zk::phys

namespace zk::phys {
namespace {

// A body's colliders: a few kept in the body itself, more spilled to a list; removing some in
// any order leaves the others in the order they were attached, and all of them move with it.
TEST(Bodies, ColliderListKeepsAttachOrderAndMovesWhatIsLeftWhateverIsRemoved) {
  struct Case {
    const char* name;
    int attached;
    std::vector<int> removed;  // by attach position
  };
  // The cases leave 1, 2, 3, 4, 0 and 1 colliders. When none is left, the list comparison is the
  // whole check, since the bounds loop has nothing to visit.
  const Case cases[] = {
      {"one of two, the first", 2, {0}},
      {"the middle of three", 3, {1}},
      {"four, back to what fits in the body", 4, {2}},
      {"six, still spilled", 6, {5, 0}},
      {"four, every one", 4, {3, 0, 2, 1}},
      {"six, down to one", 6, {1, 3, 5, 0, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PhysicsWorld world;
    BodyDesc b;
    b.kind = BodyKind::Kinematic;
    const BodyId body = world.AddBody(b);
    std::vector<ColliderId> ids;
    for (int i = 0; i < k.attached; ++i) {
      ColliderDesc c;
      c.shape = ShapeDesc::Sphere(glm::vec3(0.0f), 0.25f);
      c.pose = testing::At(glm::vec3(2.0f * static_cast<float>(i), 0, 0));
      c.body = body;
      ids.push_back(world.AddCollider(c));
    }
    std::vector<ColliderId> left = ids;
    // Positions index the untouched ids, not the shrinking list: removing {5, 0} from six leaves
    // 1, 2, 3, 4. A position may appear once per case, as a repeat would make find return end,
    // which erase must not be given.
    for (int r : k.removed) {
      world.RemoveCollider(ids[r]);
      left.erase(std::find(left.begin(), left.end(), ids[r]));
    }
    const ColliderList& list = world.BodyColliders(body);
    EXPECT_EQ(std::vector<ColliderId>(list.begin(), list.end()), left);
    world.SetBodyPose(body, glm::vec3(0, 5, 0), glm::quat(1, 0, 0, 0));
    for (ColliderId id : left) {
      // No step runs after SetBodyPose, so the bounds must already be up to date. The spheres were
      // centred at y = 0, which puts the middle of each box at 5.
      const Aabb& box = world.ColliderBounds(id);
      EXPECT_NEAR(0.5f * (box.min.y + box.max.y), 5.0f, 1e-5f) << "collider " << id << " stayed behind";
    }
  }
}

}  // namespace
}  // namespace zk::phys
