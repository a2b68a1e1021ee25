// Physics a Script may use: colliders, rigid bodies, ray casts and layers.
#pragma once

#include <string_view>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/script.h"

namespace zk {

namespace engine {
class PhysicsBridge;
}

// A collision shape on an object; its placement follows the object. Not switchable in the
// sense of the game's "switchable component" test, but it can be enabled and disabled.
class Collider : public Component {
 public:
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool IsTrigger() const { return trigger_; }
  void SetTrigger(bool on);
  Vec3 Center() const { return center_; }
  void Describe(Describer& d) override;

 protected:
  void Changed();
  Vec3 center_{0};
  bool enabled_ = true;
  bool trigger_ = false;

 private:
  friend class engine::PhysicsBridge;
  unsigned handle_ = ~0u;
  bool dirty_ = true;
};

class BoxCollider : public Collider {
  ZK_COMPONENT(BoxCollider)
 public:
  Vec3 Size() const { return size_; }
  void SetSize(Vec3 size) { size_ = size; Changed(); }
  void Describe(Describer& d) override;
 private:
  Vec3 size_{1};
};

class SphereCollider : public Collider {
  ZK_COMPONENT(SphereCollider)
 public:
  float Radius() const { return radius_; }
  void Describe(Describer& d) override;
 private:
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
  ZK_COMPONENT(CapsuleCollider)
 public:
  float Radius() const { return radius_; }
  float Height() const { return height_; }
  int Direction() const { return direction_; }  // 0 = x, 1 = y, 2 = z
  void Describe(Describer& d) override;
 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
  int direction_ = 1;
};

// A body moved by physics (or, kinematic, only by the game). Impulses are in world axes.
class RigidBody : public Component {
  ZK_COMPONENT(RigidBody)
 public:
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool on);
  bool UseGravity() const { return gravity_; }
  void SetUseGravity(bool on);
  float Mass() const { return mass_; }
  Vec3 Velocity() const;
  void SetVelocity(Vec3 v);
  // Adds an impulse (mass times velocity change), in world axes.
  void AddImpulse(Vec3 impulse);
  void Describe(Describer& d) override;

 private:
  friend class engine::PhysicsBridge;
  bool kinematic_ = false;
  bool gravity_ = true;
  float mass_ = 1.f;
  float drag_ = 0.f;
  unsigned handle_ = ~0u;
  bool dirty_ = true;
  Vec3 pendingVelocity_{0};
  bool velocitySet_ = false;
  Vec3 pendingImpulse_{0};
};

// What a ray struck.
struct RayHit {
  Collider* collider = nullptr;
  RigidBody* body = nullptr;          // the rigid body owning the collider, or none
  SceneObject* object = nullptr;      // the collider's object
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  // The struck body's object: the rigid body's object, or else the collider's own.
  SceneObject* BodyObject() const;
};

namespace Physics {
// The nearest solid, enabled collider on `mask` along the ray within `maxDistance`. A collider
// the ray starts inside is passed over (the camera looks out of its own body).
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RayHit& hit);
// Every layer but "Ignore Raycast".
LayerMask DefaultRaycastLayers();
// The layer number of a name ("Default", "Ignore Raycast", "Enemy", ...), or -1.
int LayerFromName(std::string_view name);
}  // namespace Physics

}  // namespace zk
