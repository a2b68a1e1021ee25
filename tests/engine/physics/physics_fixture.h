// Small builders for physics test scenes: a few lines per floor, wall, body or character.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_world.h"

namespace zk::phys::testing {

inline Pose At(const glm::vec3& position, const glm::quat& rotation = glm::quat(1, 0, 0, 0),
               const glm::vec3& scale = glm::vec3(1.0f)) {
  Pose p;
  p.position = position;
  p.rotation = rotation;
  p.scale = scale;
  return p;
}

inline glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

inline ColliderId AddBox(PhysicsWorld& w, const glm::vec3& center, const glm::vec3& half,
                         uint64_t user = 0, int layer = 0, bool trigger = false,
                         const glm::quat& rotation = glm::quat(1, 0, 0, 0)) {
  ColliderDesc d;
  d.shape = ShapeDesc::Box(glm::vec3(0.0f), half);
  d.pose = At(center, rotation);
  d.user = user;
  d.layer = layer;
  d.trigger = trigger;
  return w.AddCollider(d);
}

inline ColliderId AddSphere(PhysicsWorld& w, const glm::vec3& center, float radius,
                            uint64_t user = 0, int layer = 0, bool trigger = false) {
  ColliderDesc d;
  d.shape = ShapeDesc::Sphere(glm::vec3(0.0f), radius);
  d.pose = At(center);
  d.user = user;
  d.layer = layer;
  d.trigger = trigger;
  return w.AddCollider(d);
}

// A floor slab whose top face is at height top.
inline ColliderId AddFloor(PhysicsWorld& w, float halfSize = 20.0f, float top = 0.0f, uint64_t user = 0) {
  return AddBox(w, glm::vec3(0.0f, top - 0.5f, 0.0f), glm::vec3(halfSize, 0.5f, halfSize), user);
}

// A body with one collider of the given shape at the body's origin.
inline BodyId AddBody(PhysicsWorld& w, BodyKind kind, const glm::vec3& position, const ShapeDesc& shape,
                      uint64_t user = 0, ColliderId* collider = nullptr) {
  BodyDesc b;
  b.kind = kind;
  b.position = position;
  b.user = user;
  BodyId id = w.AddBody(b);
  ColliderDesc c;
  c.shape = shape;
  c.pose = At(position);
  c.body = id;
  c.user = user;
  ColliderId cid = w.AddCollider(c);
  if (collider) *collider = cid;
  return id;
}

// The player: a capsule of radius 0.5 and height 2 whose feet are at the body's position.
inline BodyId AddCharacter(PhysicsWorld& w, const glm::vec3& feet, uint64_t user = 0,
                           ColliderId* collider = nullptr) {
  return AddBody(w, BodyKind::Character, feet, ShapeDesc::Capsule(glm::vec3(0, 1, 0), 0.5f, 2.0f),
                 user, collider);
}

}  // namespace zk::phys::testing
