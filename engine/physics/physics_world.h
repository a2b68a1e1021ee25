// The physics world: colliders, bodies, ray casts, contact and trigger events, character moves.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/aabb_tree.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/shapes.h"
#include "engine/physics/spatial_grid.h"

namespace zk::phys {

// A body's colliders, in the order they were attached. Most bodies have one or two: those few
// are kept in the body itself, so that a walk over the bodies reads no other memory for them.
class ColliderList {
 public:
  const ColliderId* begin() const { return size_ <= kInline ? inline_ : more_.data(); }
  const ColliderId* end() const { return begin() + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  ColliderId operator[](std::size_t i) const { return begin()[i]; }
  void push_back(ColliderId id) {
    if (size_ < kInline) {
      inline_[size_++] = id;
      return;
    }
    if (size_ == kInline) more_.assign(inline_, inline_ + kInline);
    more_.push_back(id);
    ++size_;
  }
  // Takes `id` out, keeping the others in order.
  void Remove(ColliderId id) {
    if (size_ > kInline) {
      const std::size_t before = more_.size();
      more_.erase(std::remove(more_.begin(), more_.end(), id), more_.end());
      size_ -= before - more_.size();
      if (size_ <= kInline) std::copy(more_.begin(), more_.end(), inline_);
      return;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size_; ++i)
      if (inline_[i] != id) inline_[kept++] = inline_[i];
    size_ = kept;
  }
  void clear() {
    size_ = 0;
    more_.clear();
  }

 private:
  static constexpr std::size_t kInline = 3;
  std::size_t size_ = 0;
  ColliderId inline_[kInline] = {};
  std::vector<ColliderId> more_;  // all of them, once there are more than fit inline
};

// Knows nothing of scene objects: every collider and body carries the engine's user value.
// Ids are never reused within a world. Single-threaded and deterministic: the same calls
// with the same arguments give bit-identical results on every build.
//
// Each frame the engine:
//   1. calls SetColliderPose for static colliders whose objects moved (doors, turning kits)
//      and SetBodyPose for kinematic bodies it moves;
//   2. sets agent destinations and steps the navigation world (it moves agent bodies here);
//   3. calls Step(frameSeconds) and delivers Events() to the objects' scripts;
//   4. reads back BodyPosition / BodyRotation of dynamic bodies, characters and agents.
// MoveCharacter may be called at any time (the player's controller does it during its
// update); the touches it causes are reported by the next Step.
class PhysicsWorld {
 public:
  struct Settings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // world units per second squared
    float maxStepSeconds = 1.0f / 60.0f;    // Step(dt) runs ceil(dt / this) equal sub-steps
    int maxSubSteps = 8;                    // at most this many; a longer dt takes longer sub-steps
    float contactSkin = 0.02f;              // solids closer than this (world units) touch
    float broadPhaseMargin = 0.1f;          // world units a static collider moves before its tree leaf moves
    float bodyCellSize = 2.0f;              // world units, the grid cells for colliders of bodies
  };

  PhysicsWorld();
  explicit PhysicsWorld(const Settings& settings);

  const Settings& GetSettings() const { return settings_; }

  // --- Colliders -----------------------------------------------------------------------------
  ColliderId AddCollider(const ColliderDesc& desc);
  // Ends the collider's touches without events.
  void RemoveCollider(ColliderId id);
  // The owning object's world pose. For a collider of a body this also re-anchors the
  // collider to the body (a child object moved relative to it).
  void SetColliderPose(ColliderId id, const Pose& pose);
  void SetColliderShape(ColliderId id, const ShapeDesc& shape);
  // A disabled collider is struck by nothing and ends its touches without events.
  void SetColliderEnabled(ColliderId id, bool enabled);
  void SetColliderLayer(ColliderId id, int layer);
  void SetColliderTrigger(ColliderId id, bool trigger);

  bool IsCollider(ColliderId id) const;
  bool IsColliderEnabled(ColliderId id) const { return colliders_[id].enabled; }
  bool IsColliderTrigger(ColliderId id) const { return colliders_[id].trigger; }
  int ColliderLayer(ColliderId id) const { return colliders_[id].layer; }
  BodyId ColliderBody(ColliderId id) const { return colliders_[id].body; }
  uint64_t ColliderUser(ColliderId id) const { return colliders_[id].user; }
  const WorldShape& ColliderShape(ColliderId id) const { return colliders_[id].world; }
  const Aabb& ColliderBounds(ColliderId id) const { return colliders_[id].bounds; }
  // One past the largest collider id handed out (removed ids stay invalid).
  ColliderId ColliderIdLimit() const { return static_cast<ColliderId>(colliders_.size()); }

  // Whether solids on these layers collide and touch (default: all pairs do). Ray casts use
  // their own masks and ignore this table.
  void SetLayersCollide(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;

  // --- Bodies ---------------------------------------------------------------------------------
  BodyId AddBody(const BodyDesc& desc);
  // Removes the body and every collider attached to it.
  void RemoveBody(BodyId id);
  bool IsBody(BodyId id) const;

  // Teleports the body (and its colliders). The only way a kinematic body moves.
  void SetBodyPose(BodyId id, const glm::vec3& position, const glm::quat& rotation);
  glm::vec3 BodyPosition(BodyId id) const { return bodies_[id].position; }
  glm::quat BodyRotation(BodyId id) const { return bodies_[id].rotation; }
  uint64_t BodyUser(BodyId id) const { return bodies_[id].user; }

  // Changing kind keeps the pose. Becoming dynamic starts at rest, ready for AddImpulse: this is
  // how the player's body is thrown (switch the character capsule off, a free capsule on, make
  // the body Dynamic, push it; later the reverse and back to Character).
  void SetBodyKind(BodyId id, BodyKind kind);
  BodyKind GetBodyKind(BodyId id) const { return bodies_[id].kind; }
  // The kinematic flag scripts toggle: off makes a kinematic or character body dynamic; on
  // returns a dynamic body to the kind it had before (kinematic for one created dynamic).
  // Agent bodies ignore it: the navigation world drives them either way.
  void SetKinematic(BodyId id, bool kinematic);
  // Whether physics leaves the body's motion to others (every kind but Dynamic).
  bool IsKinematic(BodyId id) const { return bodies_[id].kind != BodyKind::Dynamic; }

  void SetVelocity(BodyId id, const glm::vec3& velocity);
  // World units per second. Dynamic: integrated velocity; characters: last move / seconds of the
  // last step; agents: set by the navigation world.
  glm::vec3 Velocity(BodyId id) const { return bodies_[id].velocity; }
  // A velocity change of impulse / mass, world axes; only dynamic bodies respond.
  void AddImpulse(BodyId id, const glm::vec3& impulse);
  void SetMass(BodyId id, float mass);
  void SetUseGravity(BodyId id, bool useGravity);
  void SetLinearDamping(BodyId id, float damping);
  const ColliderList& BodyColliders(BodyId id) const { return bodies_[id].colliders; }
  BodyId BodyIdLimit() const { return static_cast<BodyId>(bodies_.size()); }

  // --- Character controller ---------------------------------------------------------------------
  // Moves a Character body by a displacement (world units) at once: slides along walls, stands on
  // floors, climbs ledges up to its step height when grounded, and is stopped by static
  // colliders, kinematic bodies, agents and other characters (not by triggers or dynamic
  // bodies). The caller adds gravity and jumps to the displacement. A body of another kind does
  // not move (its controller is switched off).
  // seconds, when given, is the time the move stands for and sets Velocity().
  CharacterMoveResult MoveCharacter(BodyId id, const glm::vec3& displacement, float seconds = 0.0f);
  bool IsGrounded(BodyId id) const { return bodies_[id].grounded; }
  void SetStepHeight(BodyId id, float stepHeight);

  // --- Queries -----------------------------------------------------------------------------------
  // Nearest enabled, non-trigger collider on a layer in mask within maxDistance. The direction is
  // normalised here. A ray starting inside a collider hits it at distance 0 with the normal
  // opposite to the ray, unless skipStartingInside, which passes over such colliders (a camera
  // inside its own body's capsule looks out through it). Ties go to the smaller collider id.
  bool RayCast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               RayHit& hit, LayerMask mask = kDefaultRaycastLayers,
               bool skipStartingInside = false) const;
  // Enabled colliders on a layer in mask overlapping the sphere, sorted by id.
  std::vector<ColliderId> OverlapSphere(const glm::vec3& center, float radius,
                                        LayerMask mask = kAllLayers,
                                        bool includeTriggers = false) const;

  // --- Simulation ----------------------------------------------------------------------------------
  // Advances by dt seconds in equal sub-steps no longer than maxStepSeconds, then leaves the
  // touches that began during the call in Events().
  void Step(float dt);
  // Events of the last Step: sub-steps in order, within one sorted by (smaller id, larger id).
  const std::vector<PhysicsEvent>& Events() const { return events_; }
  // Slots in the collider and body tables: the most that were alive at once, not all ever made.
  std::size_t ColliderSlots() const { return colliders_.size(); }
  std::size_t BodySlots() const { return bodies_.size(); }
  // Touching pairs now (solid and trigger), as (smaller id, larger id), sorted.
  std::vector<std::pair<ColliderId, ColliderId>> TouchingPairs() const;

 private:
  struct Collider {
    ShapeDesc shape;
    Pose pose;  // owner's world pose
    WorldShape world;
    Aabb bounds;
    int32_t proxy = AabbTree::kNull;  // static: in the tree while alive and enabled (bodies': the grid)
    int layer = 0;
    bool alive = false;
    bool enabled = false;
    bool trigger = false;
    bool moved = false;       // changed since the last touch detection
    bool poseChanged = false;  // moved by SetColliderPose since the last touch detection
    bool touchesEnded = false;  // removed or switched off: its pairs are still to be dropped
    BodyId body = kNone;
    uint64_t user = 0;
    // Placement relative to the body, fixed when attached or when its pose is set.
    glm::vec3 offsetPosition{0.0f};
    glm::quat offsetRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };

  struct Body {
    BodyKind kind = BodyKind::Dynamic;
    BodyKind restKind = BodyKind::Kinematic;  // what SetKinematic(true) returns a thrown body to
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocity{0.0f};
    float inverseMass = 1.0f;
    bool useGravity = true;
    float linearDamping = 0.0f;
    float friction = 0.6f;
    float stepHeight = 0.3f;
    float minGroundNormalY = 0.7071f;  // cosine of the slope limit
    bool grounded = false;
    bool alive = false;
    uint64_t user = 0;
    ColliderList colliders;
  };

  struct Pair {
    ColliderId a;
    ColliderId b;
    bool trigger;
    bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
  };

  static void SortPairs(std::vector<Pair>& pairs, std::vector<Pair>& scratch, uint32_t idLimit);
  void RefreshCollider(ColliderId id);  // recompute world shape, bounds and tree leaf
  // Ends every touch of a removed or switched-off collider (dropped from the pairs, in one
  // sweep for all such colliders, before the pairs are next read or a slot is taken again).
  void EndTouches(ColliderId id);
  void DropEndedTouches();
  void MarkMoved(ColliderId id);
  void PlaceBodyColliders(Body& body);
  void AnchorToBody(Collider& c, const Body& body);
  bool IsMovingBody(BodyId id) const;
  bool SolidBounds(const Body& body, Aabb& box) const;

  void SubStep(float dt);
  void IntegrateDynamic(BodyId id, float dt);
  // Pushes the body out of blocking solids; returns the summed push (world units).
  glm::vec3 ResolveDynamic(BodyId id);
  void DetectTouches();
  bool ClassifyAndTest(ColliderId i, ColliderId j, bool& trigger) const;

  // Character helpers (physics_world_character.cpp).
  void TranslateBody(Body& body, const glm::vec3& delta);
  glm::vec3 SlideCharacter(BodyId id, const glm::vec3& displacement, CharacterMoveResult& flags);
  void DepenetrateCharacter(BodyId id, CharacterMoveResult& flags);
  bool ProbeGround(BodyId id) const;
  // Solids that stop body id within box, sorted by id.
  void GatherBlockers(BodyId id, const Aabb& box, std::vector<ColliderId>& out) const;

  // Visits every enabled collider whose bounds may overlap box: static ones and those of bodies
  // from their grids.
  template <typename Visit>
  void QueryAll(const Aabb& box, Visit&& visit) const {
    staticGrid_.Query(box, visit);
    grid_.Query(box, visit);
  }
  // Rebuilds the static tree once enough of it changed since it was last built.
  void EnsureStaticTree() const;

  Settings settings_;
  // Static colliders: a tree for rays (rebuilt lazily, from const queries too) and a grid for
  // overlap queries, which the many moving bodies make every step.
  mutable AabbTree tree_;
  mutable int staticChanges_ = 0;
  SpatialGrid staticGrid_;
  // Colliders of bodies: many moves, overlap queries and rays.
  SpatialGrid grid_;
  std::vector<Collider> colliders_;
  std::vector<Body> bodies_;
  std::vector<ColliderId> freeColliders_;  // slots of removed colliders, taken again first
  std::vector<BodyId> freeBodies_;
  std::vector<ColliderId> movedList_;
  std::vector<uint8_t> movedFlags_;  // colliders_[i].moved, packed for the touch loop
  std::vector<Pair> touching_;  // sorted
  std::vector<ColliderId> endedTouches_;  // colliders whose pairs are still to be dropped
  std::vector<PhysicsEvent> events_;
  uint32_t layerCollide_[32];
  float lastStepSeconds_ = 1.0f / 60.0f;

  // Scratch buffers kept to avoid per-step allocation.
  mutable std::vector<ColliderId> scratchIds_;
  std::vector<Pair> scratchPairs_;
  std::vector<Pair> scratchPairs2_;
  std::vector<Pair> scratchMerged_;
};

}  // namespace zk::phys
