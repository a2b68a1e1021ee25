// Ray casts: length, masks, ignored colliders, normals on every face, bodies, broad phase.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_fixture.h"

namespace zk::phys {
namespace {

using testing::AddBody;
using testing::AddBox;
using testing::AddSphere;
using testing::At;

// Exercises PhysicsWorld::RayCast in three ways. A table of single shapes with hand-worked
// distances and normals runs through one parameterised test, and a row of three walls is switched,
// moved and relayered between casts. Standalone tests then cover rays starting inside a shape,
// colliders on bodies, and a random scene checked against a plain loop over RayCastShape. No test
// here calls Step, so each change to a collider or body has to show in the very next cast.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// One shape and one ray with the expected answer. The ray's origin is an offset from the
// collider's position, while distance and normal are in world units and axes, after rotation and
// scale.
struct FaceCase {
  const char* name;
  ShapeDesc shape;
  glm::quat rotation;
  glm::vec3 scale;
  glm::vec3 origin;
  // Need not be of unit length; the expected distance is still in world units, not in multiples of
  // this vector.
  glm::vec3 direction;
  float distance;
  glm::vec3 normal;
};

class RayNormalTest : public ::testing::TestWithParam<FaceCase> {};

// The collider sits at (1, 2, 3) rather than at the origin, so code that dropped the position
// would miss or report the wrong point.
TEST_P(RayNormalTest, StrikesAtTheRightDistanceWithTheOutwardNormal) {
  const FaceCase& c = GetParam();
  PhysicsWorld world;
  ColliderDesc d;
  d.shape = c.shape;
  d.pose = At(glm::vec3(1.0f, 2.0f, 3.0f), c.rotation, c.scale);
  ColliderId id = world.AddCollider(d);
  RayHit hit;
  ASSERT_TRUE(world.RayCast(glm::vec3(1, 2, 3) + c.origin, c.direction, 100.0f, hit)) << c.name;
  EXPECT_EQ(hit.collider, id);
  EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
  ExpectNear(hit.normal, c.normal);
  // Normalising here ties the point to the distance. With offset (0, -5, 0), direction (0, 3, 0)
  // and distance 4 the strike is one unit below the centre; using the raw direction would put it
  // at +7.
  ExpectNear(hit.point, glm::vec3(1, 2, 3) + c.origin + glm::normalize(c.direction) * c.distance);
}

// An oriented box (turned about a slanted axis) struck head-on through each of its six faces.
std::vector<FaceCase> BoxFaceCases() {
  glm::quat r = glm::angleAxis(glm::radians(37.0f), glm::normalize(glm::vec3(1, 2, 0.5f)));
  // The columns are the box's own axes in world space, so each one is also the outward normal of a
  // positive face.
  glm::mat3 axes = glm::mat3_cast(r);
  glm::vec3 half(1.0f, 0.5f, 2.0f);
  static const char* names[6] = {"+x face", "-x face", "+y face", "-y face", "+z face", "-z face"};
  std::vector<FaceCase> cases;
  for (int i = 0; i < 6; ++i) {
    // Cases come in pairs per axis: i = 3 gives axis 1 and sign -1, the -y face.
    int axis = i / 2;
    float sign = i % 2 == 0 ? 1.0f : -1.0f;
    glm::vec3 n = axes[axis] * sign;
    // The ray starts 6 units out along the normal and aims back at the centre. The three half
    // extents differ, giving distances of 5, 5.5 and 4, so a mix-up of axes changes the result.
    cases.push_back({names[i], ShapeDesc::Box(glm::vec3(0), half), r, glm::vec3(1), n * 6.0f, -n,
                     6.0f - half[axis], n});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(OrientedBoxFaces, RayNormalTest, ::testing::ValuesIn(BoxFaceCases()));

// Expected values follow from the geometry. Off-centre at x = 0.6 the unit sphere's surface is at
// sqrt(1 - 0.36) = 0.8, hence 5 - 0.8. Scale (1, 3, 2) makes the radius 3, hence 5 - 3 = 2. A
// capsule's height includes its caps, so height 3 ends at 1.5 and 5 - 1.5 = 3.5. The offset box
// scaled by 2 has its centre at y = 2 and its top at 3, hence 10 - 3 = 7. Tests are named by index
// because the descriptions contain spaces.
INSTANTIATE_TEST_SUITE_P(
    RoundShapes, RayNormalTest,
    ::testing::Values(
        FaceCase{"sphere from +x", ShapeDesc::Sphere(glm::vec3(0), 1.0f), glm::quat(1, 0, 0, 0), glm::vec3(1),
                 glm::vec3(5, 0, 0), glm::vec3(-1, 0, 0), 4.0f, glm::vec3(1, 0, 0)},
        FaceCase{"sphere from below, direction not unit", ShapeDesc::Sphere(glm::vec3(0), 1.0f), glm::quat(1, 0, 0, 0),
                 glm::vec3(1), glm::vec3(0, -5, 0), glm::vec3(0, 3, 0), 4.0f, glm::vec3(0, -1, 0)},
        FaceCase{"sphere off-centre", ShapeDesc::Sphere(glm::vec3(0), 1.0f), glm::quat(1, 0, 0, 0), glm::vec3(1),
                 glm::vec3(0.6f, 5, 0), glm::vec3(0, -1, 0), 5.0f - 0.8f, glm::vec3(0.6f, 0.8f, 0)},
        FaceCase{"sphere scaled by its largest axis", ShapeDesc::Sphere(glm::vec3(0), 1.0f), glm::quat(1, 0, 0, 0),
                 glm::vec3(1, 3, 2), glm::vec3(0, 0, 5), glm::vec3(0, 0, -1), 2.0f, glm::vec3(0, 0, 1)},
        FaceCase{"capsule side", ShapeDesc::Capsule(glm::vec3(0), 0.5f, 3.0f, 1), glm::quat(1, 0, 0, 0), glm::vec3(1),
                 glm::vec3(5, 0.5f, 0), glm::vec3(-1, 0, 0), 4.5f, glm::vec3(1, 0, 0)},
        FaceCase{"capsule top cap", ShapeDesc::Capsule(glm::vec3(0), 0.5f, 3.0f, 1), glm::quat(1, 0, 0, 0),
                 glm::vec3(1), glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), 3.5f, glm::vec3(0, 1, 0)},
        FaceCase{"capsule along z, from -z", ShapeDesc::Capsule(glm::vec3(0), 0.5f, 3.0f, 2), glm::quat(1, 0, 0, 0),
                 glm::vec3(1), glm::vec3(0, 0, -5), glm::vec3(0, 0, 1), 3.5f, glm::vec3(0, 0, -1)},
        FaceCase{"box offset centre and scale", ShapeDesc::Box(glm::vec3(0, 1, 0), glm::vec3(0.5f)),
                 glm::quat(1, 0, 0, 0), glm::vec3(2), glm::vec3(0, 10, 0), glm::vec3(0, -1, 0), 7.0f,
                 glm::vec3(0, 1, 0)}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return "case" + std::to_string(info.index); });

// A line of three walls along +x: near (x=5, layer 5), middle (x=10), far (x=15).
class RayFilterTest : public ::testing::Test {
 protected:
  // Each wall is half a unit thick either side of its centre, so the faces towards the ray are at
  // 4.5, 9.5 and 14.5. Only the near wall is on layer 5, which lets a mask single it out.
  void SetUp() override {
    near_ = AddBox(world_, glm::vec3(5, 0, 0), glm::vec3(0.5f, 2, 2), 11, 5);
    middle_ = AddBox(world_, glm::vec3(10, 0, 0), glm::vec3(0.5f, 2, 2), 12, 0);
    far_ = AddBox(world_, glm::vec3(15, 0, 0), glm::vec3(0.5f, 2, 2), 13, 0);
  }
  // Casts from the origin along +x and reduces the answer to the collider struck, or kNone on a
  // miss, so hit is not read unless the cast succeeded.
  ColliderId Cast(float length, LayerMask mask = kDefaultRaycastLayers) {
    RayHit hit;
    if (!world_.RayCast(glm::vec3(0), glm::vec3(1, 0, 0), length, hit, mask)) return kNone;
    return hit.collider;
  }
  // Googletest builds a new fixture for each test, so walls disabled or moved in one test are back
  // in place for the next.
  PhysicsWorld world_;
  ColliderId near_ = kNone, middle_ = kNone, far_ = kNone;
};

TEST_F(RayFilterTest, LengthLimitsWhatIsStruck) {
  EXPECT_EQ(Cast(4.4f), kNone);   // the near face is at 4.5
  EXPECT_EQ(Cast(4.6f), near_);
  world_.SetColliderEnabled(near_, false);
  EXPECT_EQ(Cast(9.4f), kNone);
  EXPECT_EQ(Cast(9.5f), middle_);  // exactly the length reaches the face
}

TEST_F(RayFilterTest, MaskSkipsLayersAndDefaultSkipsIgnoreRaycast) {
  EXPECT_EQ(Cast(50, 1u << 5), near_);
  EXPECT_EQ(Cast(50, ~(1u << 5)), middle_);
  EXPECT_EQ(Cast(50, 0u), kNone);
  // Relayering an existing collider must reach the query: the default mask now passes through the
  // near wall, while kAllLayers still strikes it.
  world_.SetColliderLayer(near_, kIgnoreRaycastLayer);
  EXPECT_EQ(Cast(50), middle_);
  EXPECT_EQ(Cast(50, kAllLayers), near_);
}

TEST_F(RayFilterTest, TriggersAndDisabledCollidersAreSeenThrough) {
  world_.SetColliderTrigger(near_, true);
  world_.SetColliderEnabled(middle_, false);
  // With the near wall a trigger and the middle one disabled, only the far wall can stop the ray.
  // The steps after this undo both flags, to show neither leaves a trace.
  EXPECT_EQ(Cast(50), far_);
  world_.SetColliderTrigger(near_, false);
  EXPECT_EQ(Cast(50), near_);
  world_.SetColliderEnabled(near_, false);
  world_.SetColliderEnabled(middle_, true);
  EXPECT_EQ(Cast(50), middle_);
}

TEST_F(RayFilterTest, MovedStaticColliderIsStruckWhereItIsNow) {
  world_.SetColliderPose(near_, At(glm::vec3(5, 10, 0)));  // lifted out of the ray's way
  EXPECT_EQ(Cast(50), middle_);
  world_.SetColliderPose(near_, At(glm::vec3(2, 0, 0)));
  RayHit hit;
  ASSERT_TRUE(world_.RayCast(glm::vec3(0), glm::vec3(1, 0, 0), 50, hit));
  EXPECT_EQ(hit.collider, near_);
  // The wall's centre is now at x = 2 and its half thickness is 0.5, so its face is at 1.5.
  EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
}

TEST_F(RayFilterTest, RemovedColliderIsGone) {
  world_.RemoveCollider(near_);
  EXPECT_FALSE(world_.IsCollider(near_));
  EXPECT_EQ(Cast(50), middle_);
}

TEST(RayCast, StartingInsideHitsAtZeroFacingBack) {
  PhysicsWorld world;
  ColliderId box = AddBox(world, glm::vec3(0), glm::vec3(1));
  ColliderId ball = AddSphere(world, glm::vec3(10, 0, 0), 1.0f);
  // Each origin lies inside exactly one shape, the second about 0.22 from the ball's centre.
  for (auto [origin, expected] : {std::pair{glm::vec3(0.5f, 0, 0), box}, std::pair{glm::vec3(10.2f, 0.1f, 0), ball}}) {
    RayHit hit;
    ASSERT_TRUE(world.RayCast(origin, glm::vec3(0, 0, 2), 5, hit));
    EXPECT_EQ(hit.collider, expected);
    EXPECT_EQ(hit.distance, 0.0f);
    // There is no surface to take a normal from, so the expected one is the reversed unit
    // direction: (0, 0, 2) gives (0, 0, -1).
    ExpectNear(hit.normal, glm::vec3(0, 0, -1));
    ExpectNear(hit.point, origin);
  }
}

TEST(RayCast, ColliderOfABodyReportsTheBodyAndFollowsIt) {
  PhysicsWorld world;
  BodyDesc b;
  b.kind = BodyKind::Kinematic;
  b.position = glm::vec3(0, 0, 10);
  b.user = 77;
  BodyId body = world.AddBody(b);
  // A child part, one unit above the body's origin.
  ColliderDesc c;
  c.shape = ShapeDesc::Sphere(glm::vec3(0), 0.5f);
  // The pose is in world space. With the body at (0, 0, 10) this leaves the part one unit up in
  // the body's frame, the offset that must survive later moves.
  c.pose = At(glm::vec3(0, 1, 10));
  c.body = body;
  c.user = 78;
  ColliderId part = world.AddCollider(c);
  ColliderId wall = AddBox(world, glm::vec3(0, 0, -5), glm::vec3(3, 3, 0.5f), 5);

  RayHit hit;
  ASSERT_TRUE(world.RayCast(glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), 50, hit));
  EXPECT_EQ(hit.collider, part);
  EXPECT_EQ(hit.body, body);
  // The collider and its body carry separate user values, and a hit reports both.
  EXPECT_EQ(hit.user, 78u);
  EXPECT_EQ(hit.bodyUser, 77u);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-5f);

  // Move and turn the body upside down: the part goes with it, now below the body.
  world.SetBodyPose(body, glm::vec3(0, 0, 20), glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)));
  // The half turn about z takes the part's offset from (0, 1, 0) to (0, -1, 0), putting its centre
  // at (0, -1, 20) and its near side at 19.5.
  ASSERT_TRUE(world.RayCast(glm::vec3(0, -1, 0), glm::vec3(0, 0, 1), 50, hit));
  EXPECT_EQ(hit.collider, part);
  EXPECT_NEAR(hit.distance, 19.5f, 1e-4f);

  ASSERT_TRUE(world.RayCast(glm::vec3(0), glm::vec3(0, 0, -1), 50, hit));
  EXPECT_EQ(hit.collider, wall);
  // The same hit object still held the body from the previous cast, so this also shows that a
  // strike on a bodiless collider overwrites it.
  EXPECT_EQ(hit.body, kNone);
}

// The broad phase must never change the answer: compare with testing every collider.
TEST(RayCast, AgreesWithTestingEveryColliderInACrowdedRoom) {
  PhysicsWorld world;
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> pos(-20.0f, 20.0f);
  std::uniform_real_distribution<float> size(0.2f, 1.5f);
  std::uniform_real_distribution<float> angle(0.0f, 6.28f);
  std::vector<ColliderId> ids;
  for (int i = 0; i < 400; ++i) {
    glm::vec3 p(pos(rng), pos(rng) * 0.25f, pos(rng));
    ColliderDesc d;
    if (i % 3 == 0) {
      d.shape = ShapeDesc::Sphere(glm::vec3(0), size(rng));
    } else if (i % 3 == 1) {
      d.shape = ShapeDesc::Box(glm::vec3(0), glm::vec3(size(rng), size(rng), size(rng)));
    } else {
      // The radius is at most 0.75, so a height of 2.5 always leaves a straight core between the
      // caps.
      d.shape = ShapeDesc::Capsule(glm::vec3(0), size(rng) * 0.5f, 2.5f, i % 2 == 0 ? 0 : 1);
    }
    d.pose = At(p, glm::angleAxis(angle(rng), glm::normalize(glm::vec3(pos(rng), pos(rng), pos(rng) + 0.1f))));
    // Four layers against three kinds of shape puts every kind on every layer.
    d.layer = i % 4;
    ids.push_back(world.AddCollider(d));
  }
  // Move some about so the tree has been updated, not just built.
  for (int i = 0; i < 100; ++i) world.SetColliderPose(ids[i * 4], At(glm::vec3(pos(rng), 0, pos(rng))));

  int hits = 0;
  for (int r = 0; r < 2000; ++r) {
    glm::vec3 origin(pos(rng), pos(rng) * 0.25f, pos(rng));
    glm::vec3 dir(pos(rng), pos(rng) * 0.2f, pos(rng));
    if (glm::length(dir) < 0.1f) continue;
    // Odd rays leave out layer 2, so the tree search must also skip masked colliders lying in
    // front of the answer.
    LayerMask mask = r % 2 == 0 ? kAllLayers : 0b1011u;
    float length = 5.0f + static_cast<float>(r % 40);
    RayHit hit;
    bool found = world.RayCast(origin, dir, length, hit, mask);

    // The distances are compared exactly below, so the rounding here has to match too;
    // glm::normalize could differ in the last bit.
    glm::vec3 unit = dir / std::sqrt(glm::dot(dir, dir));  // as the world normalises it
    float best = length;
    ColliderId expected = kNone;
    for (ColliderId id : ids) {
      if (!((mask >> world.ColliderLayer(id)) & 1u)) continue;
      float t;
      glm::vec3 n;
      // A strike at exactly the full length counts, through the kNone test, and equal distances go
      // to the lower id. Ties do occur: an origin inside two overlapping colliders strikes both at
      // 0.
      if (RayCastShape(world.ColliderShape(id), origin, unit, length, t, n) &&
          (expected == kNone || t < best || (t == best && id < expected))) {
        best = t;
        expected = id;
      }
    }
    ASSERT_EQ(found, expected != kNone) << "ray " << r;
    if (found) {
      ++hits;
      EXPECT_EQ(hit.collider, expected) << "ray " << r;
      EXPECT_EQ(hit.distance, best);
    }
  }
  EXPECT_GT(hits, 200);  // the scene is dense enough for the comparison to mean something
}

}  // namespace
}  // namespace zk::phys
