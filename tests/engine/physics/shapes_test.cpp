// Gaps between shapes: the numbers touches, character moves and dynamic bodies rely on.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <random>

#include "engine/physics/shapes.h"

namespace zk::phys {
namespace {

// Checks the shape functions directly, without a world: Separate against a table of hand-worked
// gaps in both orders, ShapesWithin against Separate on random box pairs, and ShapeBounds on a
// scaled and turned capsule. Place turns a local shape into the world shape these functions take,
// leaving the pose's scale at its default.
WorldShape Place(const ShapeDesc& s, const glm::vec3& p, const glm::quat& r = glm::quat(1, 0, 0, 0)) {
  Pose pose;
  pose.position = p;
  pose.rotation = r;
  return MakeWorldShape(s, pose);
}

// Two shapes already placed in the world and their expected separation. The distance is a signed
// gap: positive when apart, zero when touching, negative by the depth of overlap.
struct GapCase {
  const char* name;
  WorldShape a;
  WorldShape b;
  float distance;
  glm::vec3 normal;  // from b towards a
};

class SeparateTest : public ::testing::TestWithParam<GapCase> {};

TEST_P(SeparateTest, GapAndDirection) {
  const GapCase& c = GetParam();
  Separation s = Separate(c.a, c.b);
  EXPECT_NEAR(s.distance, c.distance, 1e-4f) << c.name;
  EXPECT_NEAR(s.normal.x, c.normal.x, 1e-4f) << c.name;
  EXPECT_NEAR(s.normal.y, c.normal.y, 1e-4f) << c.name;
  EXPECT_NEAR(s.normal.z, c.normal.z, 1e-4f) << c.name;
  // Swapping the shapes flips the normal and keeps the gap.
  Separation r = Separate(c.b, c.a);
  EXPECT_NEAR(r.distance, c.distance, 1e-4f) << c.name;
  // Two unit normals have a dot product of -1 only when they are exactly opposed.
  EXPECT_NEAR(glm::dot(r.normal, s.normal), -1.0f, 1e-4f) << c.name;
}

const ShapeDesc kBall = ShapeDesc::Sphere(glm::vec3(0), 0.5f);
const ShapeDesc kCube = ShapeDesc::Box(glm::vec3(0), glm::vec3(1));
const ShapeDesc kPill = ShapeDesc::Capsule(glm::vec3(0), 0.5f, 3.0f, 1);  // core y in [-1, 1]
// Forty-five degrees about y points a vertical edge of the cube along x, so the cube reaches
// sqrt(2) that way instead of 1.
const glm::quat kQuarterYaw = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));

// Round shapes are measured from their centre or core and then lose their radius. The sphere sunk
// at z = -1.2 has its centre 0.2 outside the face: 0.2 - 0.5 = -0.3. With the centre inside at x =
// 0.8 the nearest face is 0.2 away the other way: -0.2 - 0.5 = -0.7. The crossed capsules' cores
// are 2 apart, less two radii, which leaves 1. Overlapping boxes report the axis of least overlap:
// 2 - 1.9 = 0.1 along x, against 2 along y and z.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SeparateTest,
    ::testing::Values(
        GapCase{"spheres apart", Place(kBall, glm::vec3(3, 0, 0)), Place(kBall, glm::vec3(0)), 2.0f, glm::vec3(1, 0, 0)},
        GapCase{"spheres overlapping", Place(kBall, glm::vec3(0, 0.6f, 0)), Place(kBall, glm::vec3(0)), -0.4f,
                glm::vec3(0, 1, 0)},
        GapCase{"sphere over a box face", Place(kBall, glm::vec3(0, 2, 0)), Place(kCube, glm::vec3(0)), 0.5f,
                glm::vec3(0, 1, 0)},
        GapCase{"sphere by a box edge", Place(kBall, glm::vec3(2, 2, 0)), Place(kCube, glm::vec3(0)),
                std::sqrt(2.0f) - 0.5f, glm::normalize(glm::vec3(1, 1, 0))},
        GapCase{"sphere sunk into a box face", Place(kBall, glm::vec3(0, 0, -1.2f)), Place(kCube, glm::vec3(0)), -0.3f,
                glm::vec3(0, 0, -1)},
        GapCase{"sphere centre inside a box", Place(kBall, glm::vec3(0.8f, 0, 0)), Place(kCube, glm::vec3(0)), -0.7f,
                glm::vec3(1, 0, 0)},
        GapCase{"capsule standing on a box", Place(kPill, glm::vec3(0.3f, 2.5f, 0)), Place(kCube, glm::vec3(0)), 0.0f,
                glm::vec3(0, 1, 0)},
        GapCase{"capsule beside a turned box", Place(kPill, glm::vec3(3, 0.5f, 0)), Place(kCube, glm::vec3(0), kQuarterYaw),
                3.0f - std::sqrt(2.0f) - 0.5f, glm::vec3(1, 0, 0)},
        GapCase{"crossed capsules", Place(kPill, glm::vec3(0, 0, 2)),
                Place(kPill, glm::vec3(0), glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1))), 1.0f,
                glm::vec3(0, 0, 1)},
        GapCase{"boxes face to face", Place(kCube, glm::vec3(0, 2.5f, 0)), Place(kCube, glm::vec3(0.5f, 0, 0.3f)), 0.5f,
                glm::vec3(0, 1, 0)},
        GapCase{"boxes overlapping", Place(kCube, glm::vec3(1.9f, 0, 0)), Place(kCube, glm::vec3(0)), -0.1f,
                glm::vec3(1, 0, 0)},
        GapCase{"turned box corner towards a face", Place(kCube, glm::vec3(3, 0, 0), kQuarterYaw), Place(kCube, glm::vec3(0)),
                2.0f - std::sqrt(2.0f), glm::vec3(1, 0, 0)}));

// The quick yes/no test must agree with the full separation it stands in for: boxes in every
// attitude, near each other, against the touch skin, zero and a clearly negative limit.
TEST(Shapes, WithinAgreesWithTheSeparation) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> size(0.1f, 1.5f);
  auto turn = [&] {
    glm::quat q(unit(rng), unit(rng), unit(rng), unit(rng));
    // A quaternion close to zero length has no usable direction and would blow up when normalised,
    // so it becomes the identity.
    return glm::length(q) < 1e-3f ? glm::quat(1, 0, 0, 0) : glm::normalize(q);
  };
  int disagreements = 0, touching = 0, apart = 0;
  for (int i = 0; i < 20000; ++i) {
    const ShapeDesc a = ShapeDesc::Box(glm::vec3(0), glm::vec3(size(rng), size(rng), size(rng)));
    const ShapeDesc b = ShapeDesc::Box(glm::vec3(0), glm::vec3(size(rng), size(rng), size(rng)));
    // Every fourth pair stands upright, as agents' boxes do, so that edge axes go parallel.
    const bool upright = i % 4 == 0;
    // A range of 3.2 radians either way is just over half a turn, so every heading can come up.
    // Two upright boxes share their y axis, and the cross product of parallel edges is zero, which
    // gives no axis to separate along.
    const glm::quat ra = upright ? glm::angleAxis(unit(rng) * 3.2f, glm::vec3(0, 1, 0)) : turn();
    const glm::quat rb = upright ? glm::angleAxis(unit(rng) * 3.2f, glm::vec3(0, 1, 0)) : turn();
    const WorldShape wa = Place(a, glm::vec3(0), ra);
    // Offsets up to 2.5 per axis against half sizes of 0.1 to 1.5 produce both overlapping and
    // separate pairs.
    const WorldShape wb = Place(b, 2.5f * glm::vec3(unit(rng), unit(rng), unit(rng)), rb);
    const float distance = Separate(wa, wb).distance;
    for (float limit : {0.02f, 0.0f, -0.1f}) {
      if (std::fabs(distance - limit) < 2e-4f) continue;  // the edge axes' bias decides there
      const bool within = ShapesWithin(wa, wb, limit);
      (within ? touching : apart) += 1;
      // The limit itself is excluded: within means a gap strictly smaller than the limit.
      // Mismatches are counted, so one failure reports how widespread they are.
      if (within != (distance < limit)) ++disagreements;
    }
  }
  EXPECT_EQ(disagreements, 0);
  // Guards the test itself: if nearly all pairs fell on one side, a function with a constant
  // answer could almost pass.
  EXPECT_GT(touching, 5000);
  EXPECT_GT(apart, 5000);
  // Round shapes take the full separation.
  EXPECT_TRUE(ShapesWithin(Place(kBall, glm::vec3(0.9f, 0, 0)), Place(kBall, glm::vec3(0)), 0.0f));
  // The ball lies over the cube's near face at z = 2, so the gap is 2 - 0.5 = 1.5.
  EXPECT_FALSE(ShapesWithin(Place(kBall, glm::vec3(1.1f, 0, 0)), Place(kCube, glm::vec3(0, 0, 3)), 0.0f));
}

TEST(Shapes, BoundsEncloseTurnedAndScaledShapes) {
  Pose pose;
  pose.position = glm::vec3(1, 2, 3);
  pose.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  // Scale acts along the shape's own axes before the turn, so the 2 lengthens the capsule although
  // it ends up along y.
  pose.scale = glm::vec3(2, 1, 1);
  // A capsule along x, scaled 2 along x, turned to lie along y: core half length 2 * 1.5 - 0.5.
  Aabb b = ShapeBounds(MakeWorldShape(ShapeDesc::Capsule(glm::vec3(0), 0.5f, 3.0f, 0), pose));
  // The core runs 2.5 either way from y = 2, and the radius adds 0.5 at each end, giving -1 and 5.
  EXPECT_NEAR(b.min.y, -1.0f, 1e-5f);
  EXPECT_NEAR(b.max.y, 5.0f, 1e-5f);
  // Across the capsule only the radius counts, still 0.5 because the scale of 2 is along its
  // length: 1 - 0.5 in x and 3 + 0.5 in z.
  EXPECT_NEAR(b.min.x, 0.5f, 1e-5f);
  EXPECT_NEAR(b.max.z, 3.5f, 1e-5f);
}

}  // namespace
}  // namespace zk::phys
