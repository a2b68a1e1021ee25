// Connects the scene's colliders, bodies, agents and the player's controller to the physics
// and navigation world, runs the fixed steps and calls the contact and trigger hooks.
#pragma once

#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/navigation.h"
#include "platform/physics.h"

namespace zk::nav {
class NavGrid;
}

namespace zk::engine {

class World;

class PhysicsBridge {
 public:
  explicit PhysicsBridge(World& world);
  ~PhysicsBridge();

  void OnComponentAdded(Component* c);
  void OnComponentRemoved(Component* c);
  // After a scene has been built: derives the walkable space for the agents.
  void OnSceneLoaded();
  void OnSceneCleared();
  // Advances `dt` seconds of game time in fixed steps.
  void Step(double dt);

  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RayHit& hit);

  // Bodies and agents.
  Vec3 Velocity(const RigidBody& body) const;
  Vec3 Velocity(const NavAgent& agent) const;
  bool PathPending(const NavAgent& agent) const;
  float RemainingDistance(const NavAgent& agent) const;
  // The player's walker: moves the capsule by `displacement`, returns whether it stands on ground.
  bool MoveCharacter(SceneObject& body, Vec3 displacement, bool& hitCeiling);
  void SetCharacterEnabled(SceneObject& body, bool enabled);
  // The agents' walkable space of the loaded scene (for tools that plan walks, like the bots).
  const nav::NavGrid& WalkableGrid() const;

  static constexpr double kFixedStep = 1.0 / 60.0;

 private:
  struct Impl;
  // Mirrors new components and objects the game moved into the worlds.
  void Sync();
  // Writes the simulated poses back into the objects.
  void ReadBack();
  // Calls the contact and trigger hooks of the last step.
  void Dispatch();
  World& world_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zk::engine
