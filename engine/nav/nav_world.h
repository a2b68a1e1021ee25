// Navigation agents: chase destinations over the walkable grid, keep apart, drive their bodies.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/nav/flow_field.h"
#include "engine/nav/nav_grid.h"
#include "engine/physics/physics_world.h"

namespace zk::nav {

using AgentId = uint32_t;
inline constexpr AgentId kNoAgent = 0xFFFFFFFFu;

struct AgentDesc {
  glm::vec3 position{0.0f};        // on the floor, world units
  float speed = 3.5f;              // world units per second
  float acceleration = 8.0f;       // world units per second squared
  float angularSpeed = 120.0f;     // degrees per second of turning to face the way it goes
  float stoppingDistance = 0.0f;   // world units short of the destination where it stops
  float radius = 0.5f;             // world units, for keeping apart and off the player
  float height = 2.0f;             // world units
  glm::vec3 forward{0.0f, 0.0f, 1.0f};  // the way it faces at first (only its floor-plan part counts)
  // The physics body the agent moves (kind Agent, carrying its colliders), or kNone.
  phys::BodyId body = phys::kNone;
};

// Agents move on the grid built from the physics world's static colliders (Build, at scene
// build time). Paths are flow fields: one distance field per destination cell, rebuilt only when
// a destination moves into another cell and shared by every agent heading there, so a crowd
// chasing one target costs one flood per target cell change. Agents push apart from each other
// and stop against character bodies (the player), which they then touch. Each Step writes the
// agents' poses and velocities into their physics bodies; step the physics world afterwards so
// that the touches are reported.
class NavWorld {
 public:
  struct Settings {
    float maxStepSeconds = 1.0f / 60.0f;  // Step(dt) runs ceil(dt / this) equal sub-steps
    int maxSubSteps = 8;                  // at most this many; a longer dt takes longer sub-steps
    float destinationSearch = 4.0f;  // world units searched for a walkable cell near a destination
    int cachedFields = 8;            // fields kept for destinations no agent uses any more
  };

  explicit NavWorld(phys::PhysicsWorld& physics);
  NavWorld(phys::PhysicsWorld& physics, const Settings& settings);

  // (Re)builds the walkable grid from the physics world's static colliders; existing paths are
  // recomputed on the next Step.
  void Build(const NavBuildSettings& settings = {});
  const NavGrid& Grid() const { return grid_; }

  AgentId AddAgent(const AgentDesc& desc);
  void RemoveAgent(AgentId id);
  bool IsAgent(AgentId id) const { return id < agents_.size() && agents_[id].alive; }
  // Slots in the agent table: the largest crowd so far, not every agent ever added.
  std::size_t AgentSlots() const { return agents_.size(); }

  // Heads for a point. Returns false when no walkable cell is near it (the agent then keeps its
  // old path). The path is ready at the next Step; until then PathPending() is true, except when
  // the new point lies in the cell the current path already leads to.
  bool SetDestination(AgentId id, const glm::vec3& destination);
  glm::vec3 Destination(AgentId id) const { return agents_[id].destination; }
  bool PathPending(AgentId id) const { return agents_[id].pending; }
  // Whether asking for `destination` now would leave a path to wait for: not when the agent's
  // ready path already leads to the cell that point maps to (a chaser asking every frame for a
  // target that is nudged about).
  bool WouldPend(AgentId id, const glm::vec3& destination) const;
  bool HasPath(AgentId id) const { return agents_[id].field >= 0; }
  // Distance left along the path, world units (infinity without a reachable path).
  float RemainingDistance(AgentId id) const { return agents_[id].remaining; }

  // A stopped agent brakes and stands; Resume continues along the same path.
  void Stop(AgentId id) { agents_[id].stopped = true; }
  void Resume(AgentId id) { agents_[id].stopped = false; }
  bool IsStopped(AgentId id) const { return agents_[id].stopped; }

  // A disabled agent does not move, keeps its place, and neither pushes nor is pushed.
  void SetEnabled(AgentId id, bool enabled);
  bool IsEnabled(AgentId id) const { return agents_[id].enabled; }

  // Puts the agent somewhere at once, velocity zero.
  void Warp(AgentId id, const glm::vec3& position);

  void SetSpeed(AgentId id, float speed) { agents_[id].desc.speed = speed; }
  void SetAcceleration(AgentId id, float a) { agents_[id].desc.acceleration = a; }
  void SetAngularSpeed(AgentId id, float degreesPerSecond) { agents_[id].desc.angularSpeed = degreesPerSecond; }
  void SetStoppingDistance(AgentId id, float d) { agents_[id].desc.stoppingDistance = d; }
  void SetRadius(AgentId id, float r) { agents_[id].desc.radius = r; }
  const AgentDesc& GetDesc(AgentId id) const { return agents_[id].desc; }

  glm::vec3 Position(AgentId id) const { return agents_[id].position; }
  // Facing: a turn about the vertical axis from +z towards the way the agent walks.
  glm::quat Rotation(AgentId id) const;
  glm::vec3 Forward(AgentId id) const { return {agents_[id].forward.x, 0.0f, agents_[id].forward.y}; }
  // World units per second actually travelled in the last sub-step (about zero when blocked).
  glm::vec3 Velocity(AgentId id) const { return agents_[id].velocity; }

  void Step(float dt);

  // Flow fields alive now (for tests and profiling).
  int FieldCount() const;
  // Flow fields built since the world was made.
  uint64_t FieldsBuilt() const { return fieldsBuilt_; }

 private:
  struct Agent {
    AgentDesc desc;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};  // reported: what it travelled last sub-step, per second
    glm::vec3 steer{0.0f};     // its own walking velocity, which acceleration changes; pushes never add to it
    glm::vec2 forward{0.0f, 1.0f};  // unit x, z
    glm::vec3 destination{0.0f};
    int destinationCell = NavGrid::kNoCell;  // cell the requested destination maps to
    int field = -1;                          // index into fields_ of the current path
    float remaining = 0.0f;
    bool alive = false;
    bool enabled = true;
    bool stopped = false;
    bool pending = false;
    bool hasDestination = false;
    // Steering worked out in aimFrom for the field built as aimSerial, reused while the agent
    // stays in that cell.
    int aimFrom = NavGrid::kNoCell;
    uint64_t aimSerial = 0;
    int aimCell = NavGrid::kNoCell;
    bool aimIsGoal = false;
  };

  struct Field {
    std::unique_ptr<FlowField> flow;
    int users = 0;
    uint64_t lastUsed = 0;  // sub-step index
    uint64_t serial = 0;    // which build this is (slots are reused for other destinations)
  };

  struct Blocker {  // a character body agents stop against
    glm::vec2 center;
    float radius;
    float bottom;
    float top;
  };

  void SubStep(float dt);
  void ResolvePending();
  int AcquireField(int targetCell);
  void ReleaseField(int field);
  void GatherBlockers();
  void BuildBuckets();
  // Where the agent should walk now and how far it still has to go.
  glm::vec3 SteerPoint(Agent& a, const Field& f, float& remaining) const;
  glm::vec3 Constrain(const Agent& a, const glm::vec3& from, const glm::vec3& to) const;
  void Turn(Agent& a, const glm::vec2& direction, float dt);
  void SyncBody(const Agent& a);

  phys::PhysicsWorld& physics_;
  Settings settings_;
  NavGrid grid_;
  std::vector<Agent> agents_;
  std::vector<AgentId> freeAgents_;  // slots of removed agents, taken again first
  std::vector<Field> fields_;
  std::vector<Blocker> blockers_;
  uint64_t subSteps_ = 0;
  uint64_t fieldsBuilt_ = 0;
  // The last destination looked up: a crowd chasing one target asks for the same point.
  glm::vec3 lookupPoint_{0.0f};
  int lookupCell_ = NavGrid::kNoCell;
  bool lookupValid_ = false;

  // Pushes overlapping agents apart (proposed_ in, proposed_ out).
  void Separate();

  // Neighbour buckets over the grid's area, rebuilt each sub-step: moving agents sorted by
  // bucket, with their proposed places packed side by side for the pair tests.
  struct Packed {
    float x;
    float z;
    float radius;
    float bottom;
    float top;
  };
  float bucketSize_ = 1.0f;  // world units
  int bucketsX_ = 0;
  int bucketsZ_ = 0;
  glm::vec2 bucketOrigin_{0.0f};
  // Per bucket, its agents' range in order_ (empty buckets: 0, 0). Only the occupied buckets
  // are visited and cleared, so a sub-step costs what the agents cost, not the hall's size.
  std::vector<int> bucketBegin_, bucketEnd_;
  std::vector<int> occupied_;     // buckets holding agents, ascending
  std::vector<int> bucketOf_;     // per agent, -1 when not moving
  std::vector<int> order_;        // agents by bucket
  std::vector<Packed> packed_;
  std::vector<glm::vec2> push_;
  std::vector<glm::vec3> proposed_;
  std::vector<glm::vec3> separated_;  // proposed_ once agents have pushed apart
};

}  // namespace zk::nav
