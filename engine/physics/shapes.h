// World-space collision shapes and their exact queries: bounds, ray casts, separation.
#pragma once

#include <glm/glm.hpp>

#include "engine/physics/physics_types.h"

namespace zk::phys {

struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
           min.z <= o.max.z && max.z >= o.min.z;
  }
  bool Contains(const Aabb& o) const {
    return min.x <= o.min.x && min.y <= o.min.y && min.z <= o.min.z && max.x >= o.max.x &&
           max.y >= o.max.y && max.z >= o.max.z;
  }
  Aabb Grown(float margin) const { return {min - glm::vec3(margin), max + glm::vec3(margin)}; }
  float SurfaceArea() const {
    glm::vec3 d = max - min;
    return 2.0f * (d.x * d.y + d.y * d.z + d.z * d.x);
  }
  static Aabb Union(const Aabb& a, const Aabb& b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
  }
};

// A collider placed in the world. Spheres and capsules are both "round": a core segment
// (a point for a sphere) swept by a radius, which lets one set of queries serve both.
struct WorldShape {
  bool isBox = true;
  // Box: centre, unit axes (columns) and half extents, world units.
  glm::vec3 center{0.0f};
  glm::mat3 axes{1.0f};
  glm::vec3 halfExtents{0.0f};
  // Round: core segment ends and radius, world units.
  glm::vec3 p0{0.0f};
  glm::vec3 p1{0.0f};
  float radius = 0.0f;
};

// Places a local shape by its owner's pose (scale multiplies the shape; round shapes take the
// largest scale component across their radius).
WorldShape MakeWorldShape(const ShapeDesc& shape, const Pose& pose);

Aabb ShapeBounds(const WorldShape& shape);

// Ray against one shape; dir must be unit length. On a hit fills distance and the outward
// surface normal. A ray starting inside reports distance 0 and the normal -dir.
bool RayCastShape(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& dir,
                  float maxDistance, float& distance, glm::vec3& normal);

// Signed gap between two shapes: positive = apart by that much (for two boxes a close lower
// bound), negative = overlapping by that depth. normal is unit, pointing from b towards a:
// moving a by normal * -distance separates them.
struct Separation {
  float distance = 0.0f;
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
};
Separation Separate(const WorldShape& a, const WorldShape& b);

// Separate(a, b).distance < limit, answered without the full separation where it can be: two
// boxes stop at the first axis that shows a gap of at least limit (the common case among
// neighbours in a crowd).
bool ShapesWithin(const WorldShape& a, const WorldShape& b, float limit);

// Closest points of two segments; returns the squared distance.
float ClosestSegmentSegment(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0,
                            const glm::vec3& q1, glm::vec3& onP, glm::vec3& onQ);

}  // namespace zk::phys
