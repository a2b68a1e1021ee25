// Physics bridge, first form: no world yet; rays strike nothing and agents stand still.
#include "engine/core/physics_bridge.h"

#include "engine/core/world.h"

namespace zk::engine {

struct PhysicsBridge::Impl {};

PhysicsBridge::PhysicsBridge(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}
PhysicsBridge::~PhysicsBridge() = default;
void PhysicsBridge::OnComponentAdded(Component*) {}
void PhysicsBridge::OnComponentRemoved(Component*) {}
void PhysicsBridge::OnSceneLoaded() {}
void PhysicsBridge::OnSceneCleared() {}
void PhysicsBridge::Step(double) {}
bool PhysicsBridge::Raycast(Vec3, Vec3, float, LayerMask, RayHit&) { return false; }
Vec3 PhysicsBridge::Velocity(const RigidBody&) const { return Vec3(0); }
Vec3 PhysicsBridge::Velocity(const NavAgent&) const { return Vec3(0); }
bool PhysicsBridge::PathPending(const NavAgent&) const { return false; }
float PhysicsBridge::RemainingDistance(const NavAgent&) const { return 0; }
bool PhysicsBridge::MoveCharacter(SceneObject& body, Vec3 displacement, bool& hitCeiling) {
  hitCeiling = false;
  body.Translate(displacement);
  return false;
}
void PhysicsBridge::SetCharacterEnabled(SceneObject&, bool) {}

}  // namespace zk::engine
