// Value types shared by the physics world and navigation: ids, shapes, poses, hits and events.
#pragma once

#include <cstdint>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace zk::phys {

using ColliderId = uint32_t;
using BodyId = uint32_t;

// "No collider" / "no body" (a static collider has body kNone).
inline constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

// Layer masks: bit n set = layer n (0..31).
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr int kIgnoreRaycastLayer = 2;
// What a ray cast without an explicit mask strikes: every layer but "Ignore Raycast".
inline constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);

// World placement of the object that owns a collider or body.
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};

enum class ShapeType : uint8_t { Box, Sphere, Capsule };

// A collider's shape in the local space of its owning object.
struct ShapeDesc {
  ShapeType type = ShapeType::Box;
  glm::vec3 center{0.0f};       // local units
  glm::vec3 halfExtents{0.5f};  // box only, local units
  float radius = 0.5f;          // sphere and capsule, local units
  float height = 2.0f;          // capsule only: total length including both caps, local units
  int axis = 1;                 // capsule only: 0 = x, 1 = y, 2 = z

  static ShapeDesc Box(glm::vec3 center, glm::vec3 halfExtents) {
    ShapeDesc s;
    s.type = ShapeType::Box;
    s.center = center;
    s.halfExtents = halfExtents;
    return s;
  }
  static ShapeDesc Sphere(glm::vec3 center, float radius) {
    ShapeDesc s;
    s.type = ShapeType::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
  }
  static ShapeDesc Capsule(glm::vec3 center, float radius, float height, int axis = 1) {
    ShapeDesc s;
    s.type = ShapeType::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.axis = axis;
    return s;
  }
};

struct ColliderDesc {
  ShapeDesc shape;
  Pose pose;               // world pose of the owning object
  int layer = 0;           // 0..31
  bool enabled = true;
  bool trigger = false;
  BodyId body = kNone;     // the body it moves with, or kNone for a static collider
  uint64_t user = 0;       // the engine's handle for the owning object or component
};

enum class BodyKind : uint8_t {
  Dynamic,    // moved by gravity, impulses and collisions
  Kinematic,  // moved only by SetBodyPose
  Character,  // moved by MoveCharacter, stopped by solids, climbs steps
  Agent,      // moved by the navigation world
};

struct BodyDesc {
  BodyKind kind = BodyKind::Dynamic;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float mass = 1.0f;            // kilograms
  bool useGravity = true;
  float linearDamping = 0.0f;   // per second: velocity shrinks by 1 / (1 + damping * dt)
  float friction = 0.6f;        // ground friction coefficient of a sliding dynamic body
  float stepHeight = 0.3f;      // character: highest ledge climbed without jumping, world units
  float slopeLimitDegrees = 45.0f;  // character: steeper surfaces count as walls
  uint64_t user = 0;
};

// Nearest collider struck by a ray.
struct RayHit {
  ColliderId collider = kNone;
  BodyId body = kNone;       // the body owning the struck collider, kNone if static
  uint64_t user = 0;         // the struck collider's user value
  uint64_t bodyUser = 0;     // the owning body's user value (0 when static)
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;     // world units from the origin
};

enum class EventKind : uint8_t { ContactEnter, TriggerEnter };

// A touch that began during the last Step.
// Contact: a is the collider with the smaller id. Trigger: a is the trigger (the smaller id
// when both are triggers), b the collider that entered it.
struct PhysicsEvent {
  EventKind kind = EventKind::ContactEnter;
  ColliderId a = kNone;
  ColliderId b = kNone;
  uint64_t userA = 0;
  uint64_t userB = 0;
  BodyId bodyA = kNone;
  BodyId bodyB = kNone;
};

// Result flags of one character move.
struct CharacterMoveResult {
  bool grounded = false;    // standing on a walkable surface after the move
  bool hitSides = false;    // pushed back by a wall
  bool hitAbove = false;    // pushed down by a ceiling
  glm::vec3 moved{0.0f};    // actual displacement, world units
};

}  // namespace zk::phys
