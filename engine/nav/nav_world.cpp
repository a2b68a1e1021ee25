// Agents on the walkable grid: shared flow fields, look-ahead steering, separation, blocking.
#include "engine/nav/nav_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/det_math.h"

namespace zk::nav {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kPi = 3.14159265358979f;
// How far along its path (in cells) an agent looks for a point it can walk to straight.
constexpr int kLookAhead = 8;
// Rounds of pushing apart per sub-step: a crowd pressing on one point needs more than one.
constexpr int kSeparationPasses = 3;
// Share of neighbours' pushes that counts against an agent's own walking speed.
constexpr float kQueueGive = 0.25f;

float DistanceXZ(const glm::vec3& a, const glm::vec3& b) {
  float dx = a.x - b.x;
  float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Directions for separating agents that stand exactly on one another.
const glm::vec2 kSplitDirections[8] = {
    {1.0f, 0.0f}, {0.7071f, 0.7071f}, {0.0f, 1.0f}, {-0.7071f, 0.7071f},
    {-1.0f, 0.0f}, {-0.7071f, -0.7071f}, {0.0f, -1.0f}, {0.7071f, -0.7071f},
};

}  // namespace

NavWorld::NavWorld(phys::PhysicsWorld& physics) : NavWorld(physics, Settings{}) {}

NavWorld::NavWorld(phys::PhysicsWorld& physics, const Settings& settings)
    : physics_(physics), settings_(settings) {}

void NavWorld::Build(const NavBuildSettings& settings) {
  grid_ = NavGrid::Build(physics_, settings);
  fields_.clear();
  lookupValid_ = false;
  for (Agent& a : agents_) {
    a.field = -1;
    if (!a.alive || !a.hasDestination) continue;
    a.destinationCell = grid_.NearestWalkable(a.destination, settings_.destinationSearch);
    a.pending = a.destinationCell != NavGrid::kNoCell;
  }
}

AgentId NavWorld::AddAgent(const AgentDesc& desc) {
  // A freed slot is taken again first, so the table (and every pass over it) stays the size of
  // the largest crowd rather than of every agent ever spawned.
  AgentId id;
  if (!freeAgents_.empty()) {
    id = freeAgents_.back();
    freeAgents_.pop_back();
    agents_[id] = Agent{};
  } else {
    id = static_cast<AgentId>(agents_.size());
    agents_.emplace_back();
  }
  Agent& a = agents_[id];
  a.desc = desc;
  a.position = desc.position;
  a.destination = desc.position;
  if (glm::vec2 f(desc.forward.x, desc.forward.z); glm::dot(f, f) > 1e-8f) a.forward = glm::normalize(f);
  a.alive = true;
  SyncBody(a);
  return id;
}

void NavWorld::RemoveAgent(AgentId id) {
  if (!IsAgent(id)) return;
  ReleaseField(agents_[id].field);
  agents_[id].field = -1;
  agents_[id].alive = false;
  freeAgents_.push_back(id);
}

bool NavWorld::SetDestination(AgentId id, const glm::vec3& destination) {
  if (!IsAgent(id)) return false;
  if (!lookupValid_ || lookupPoint_ != destination) {
    lookupPoint_ = destination;
    lookupCell_ = grid_.NearestWalkable(destination, settings_.destinationSearch);
    lookupValid_ = true;
  }
  int cell = lookupCell_;
  if (cell == NavGrid::kNoCell) return false;
  Agent& a = agents_[id];
  a.destination = destination;
  a.hasDestination = true;
  bool sameCell = a.field >= 0 && fields_[a.field].flow->TargetCell() == cell;
  a.destinationCell = cell;
  // Moving the goal within the cell the path already leads to needs no new path.
  a.pending = !sameCell;
  return true;
}

bool NavWorld::WouldPend(AgentId id, const glm::vec3& destination) const {
  if (!IsAgent(id)) return false;
  const Agent& a = agents_[id];
  if (a.pending || a.field < 0) return true;
  const int cell = lookupValid_ && lookupPoint_ == destination
                       ? lookupCell_
                       : grid_.NearestWalkable(destination, settings_.destinationSearch);
  // No walkable cell near it: the agent keeps its old path, nothing to wait for.
  return cell != NavGrid::kNoCell && fields_[a.field].flow->TargetCell() != cell;
}

void NavWorld::SetEnabled(AgentId id, bool enabled) {
  if (!IsAgent(id)) return;
  Agent& a = agents_[id];
  a.enabled = enabled;
  if (!enabled) {
    a.velocity = glm::vec3(0.0f);
    a.steer = glm::vec3(0.0f);
    SyncBody(a);
  }
}

void NavWorld::Warp(AgentId id, const glm::vec3& position) {
  if (!IsAgent(id)) return;
  Agent& a = agents_[id];
  a.position = position;
  a.velocity = glm::vec3(0.0f);
  a.steer = glm::vec3(0.0f);
  SyncBody(a);
}

glm::quat NavWorld::Rotation(AgentId id) const {
  const glm::vec2 f = agents_[id].forward;
  // A turn by angle t about +y takes +z to (sin t, 0, cos t); build it from the half angle.
  float c = std::clamp(f.y, -1.0f, 1.0f);
  float halfCos = std::sqrt(std::max(0.0f, 0.5f * (1.0f + c)));
  float halfSin = std::sqrt(std::max(0.0f, 0.5f * (1.0f - c)));
  if (f.x < 0.0f) halfSin = -halfSin;
  return glm::quat(halfCos, 0.0f, halfSin, 0.0f);
}

int NavWorld::FieldCount() const {
  int n = 0;
  for (const Field& f : fields_) n += f.flow && f.users > 0 ? 1 : 0;
  return n;
}

void NavWorld::Step(float dt) {
  if (!(dt > 0.0f)) return;
  int count = static_cast<int>(std::ceil(dt / settings_.maxStepSeconds - 1e-3f));
  count = std::clamp(count, 1, std::max(1, settings_.maxSubSteps));
  float h = dt / static_cast<float>(count);
  for (int i = 0; i < count; ++i) SubStep(h);
}

int NavWorld::AcquireField(int targetCell) {
  for (size_t i = 0; i < fields_.size(); ++i) {
    Field& f = fields_[i];
    if (f.flow && f.flow->TargetCell() == targetCell) {
      ++f.users;
      f.lastUsed = subSteps_;
      return static_cast<int>(i);
    }
  }
  // Reuse the longest-unused spare field once enough spares are kept.
  int spare = -1;
  int spares = 0;
  for (size_t i = 0; i < fields_.size(); ++i) {
    const Field& f = fields_[i];
    if (f.users > 0) continue;
    if (!f.flow) {
      spare = static_cast<int>(i);
      spares = settings_.cachedFields;  // an empty slot is always reused
      break;
    }
    ++spares;
    if (spare < 0 || f.lastUsed < fields_[spare].lastUsed) spare = static_cast<int>(i);
  }
  if (spare < 0 || spares < settings_.cachedFields) {
    fields_.emplace_back();
    spare = static_cast<int>(fields_.size() - 1);
  }
  Field& f = fields_[spare];
  if (!f.flow) f.flow = std::make_unique<FlowField>();
  f.flow->Build(grid_, targetCell);
  ++fieldsBuilt_;
  f.serial = fieldsBuilt_;
  f.users = 1;
  f.lastUsed = subSteps_;
  return spare;
}

void NavWorld::ReleaseField(int field) {
  if (field < 0) return;
  Field& f = fields_[field];
  if (f.users > 0) --f.users;
  f.lastUsed = subSteps_;
}

void NavWorld::ResolvePending() {
  for (Agent& a : agents_) {
    if (!a.alive || !a.pending) continue;
    a.pending = false;
    if (a.destinationCell == NavGrid::kNoCell) continue;
    int old = a.field;
    a.field = AcquireField(a.destinationCell);
    ReleaseField(old);
  }
}

void NavWorld::GatherBlockers() {
  blockers_.clear();
  for (phys::BodyId b = 0; b < physics_.BodyIdLimit(); ++b) {
    if (!physics_.IsBody(b) || physics_.GetBodyKind(b) != phys::BodyKind::Character) continue;
    for (phys::ColliderId c : physics_.BodyColliders(b)) {
      if (!physics_.IsColliderEnabled(c) || physics_.IsColliderTrigger(c)) continue;
      const phys::WorldShape& s = physics_.ColliderShape(c);
      const phys::Aabb& box = physics_.ColliderBounds(c);
      Blocker k;
      if (s.isBox) {
        k.center = {s.center.x, s.center.z};
        k.radius = 0.5f * std::max(box.max.x - box.min.x, box.max.z - box.min.z);
      } else {
        glm::vec3 mid = 0.5f * (s.p0 + s.p1);
        k.center = {mid.x, mid.z};
        k.radius = s.radius + 0.5f * DistanceXZ(s.p0, s.p1);
      }
      k.bottom = box.min.y;
      k.top = box.max.y;
      blockers_.push_back(k);
    }
  }
}

void NavWorld::BuildBuckets() {
  float maxRadius = 0.0f;
  for (const Agent& a : agents_) {
    if (a.alive && a.enabled) maxRadius = std::max(maxRadius, a.desc.radius);
  }
  // A bucket at least an agent's reach wide: neighbours are in the 3 x 3 buckets around.
  bucketSize_ = std::max(1.0f, 2.0f * maxRadius + 0.25f);
  bucketOrigin_ = grid_.Origin();
  float spanX = grid_.Width() * grid_.CellSize();
  float spanZ = grid_.Depth() * grid_.CellSize();
  bucketsX_ = phys::ClampToInt(std::ceil(spanX / bucketSize_), 0, 1 << 14) + 1;
  bucketsZ_ = phys::ClampToInt(std::ceil(spanZ / bucketSize_), 0, 1 << 14) + 1;
  const size_t buckets = static_cast<size_t>(bucketsX_) * bucketsZ_;
  if (bucketBegin_.size() != buckets) {
    bucketBegin_.assign(buckets, 0);
    bucketEnd_.assign(buckets, 0);
    occupied_.clear();
  }
  for (int b : occupied_) bucketBegin_[b] = bucketEnd_[b] = 0;
  occupied_.clear();
  // Count the agents of each bucket (in bucketEnd_ for now).
  bucketOf_.assign(agents_.size(), -1);
  for (size_t i = 0; i < agents_.size(); ++i) {
    const Agent& a = agents_[i];
    if (!a.alive || !a.enabled) continue;
    int bx = phys::ClampToInt(std::floor((a.position.x - bucketOrigin_.x) / bucketSize_), 0, bucketsX_ - 1);
    int bz = phys::ClampToInt(std::floor((a.position.z - bucketOrigin_.y) / bucketSize_), 0, bucketsZ_ - 1);
    int b = bz * bucketsX_ + bx;
    bucketOf_[i] = b;
    if (bucketEnd_[b]++ == 0) occupied_.push_back(b);
  }
  std::sort(occupied_.begin(), occupied_.end());
  // Ranges in bucket order; then the agents, in their own order within a bucket.
  int at = 0;
  for (int b : occupied_) {
    const int n = bucketEnd_[b];
    bucketBegin_[b] = bucketEnd_[b] = at;  // bucketEnd_ is the fill cursor until the end
    at += n;
  }
  order_.assign(static_cast<size_t>(at), 0);
  for (size_t i = 0; i < agents_.size(); ++i) {
    if (bucketOf_[i] >= 0) order_[static_cast<size_t>(bucketEnd_[bucketOf_[i]]++)] = static_cast<int>(i);
  }
}

void NavWorld::Separate() {
  const size_t count = order_.size();
  packed_.resize(count);
  for (size_t k = 0; k < count; ++k) {
    const Agent& a = agents_[order_[k]];
    const glm::vec3& p = proposed_[order_[k]];
    packed_[k] = {p.x, p.z, a.desc.radius, a.position.y, a.position.y + a.desc.height};
  }
  bool overlapped = false;
  auto pairUp = [&](size_t k, size_t l) {
    const Packed& a = packed_[k];
    const Packed& b = packed_[l];
    float reach = a.radius + b.radius;
    float dx = a.x - b.x;
    float dz = a.z - b.z;
    float d2 = dx * dx + dz * dz;
    if (d2 >= reach * reach || a.top <= b.bottom || b.top <= a.bottom) return;
    float d = std::sqrt(d2);
    glm::vec2 dir = d > 1e-6f ? glm::vec2(dx / d, dz / d)
                              : kSplitDirections[static_cast<size_t>(order_[k] + order_[l]) % 8];
    glm::vec2 half = dir * (0.5f * (reach - d));
    push_[k] += half;
    push_[l] -= half;
    overlapped = true;
  };
  // Each pair once: within a bucket, and with the four buckets ahead of it.
  static constexpr int kAheadX[4] = {1, -1, 0, 1};
  static constexpr int kAheadZ[4] = {0, 1, 1, 1};
  for (int iteration = 0; iteration < kSeparationPasses; ++iteration) {
    push_.assign(count, glm::vec2(0.0f));
    for (int b : occupied_) {
      const int bx = b % bucketsX_;
      const int bz = b / bucketsX_;
      size_t begin = static_cast<size_t>(bucketBegin_[b]);
      size_t end = static_cast<size_t>(bucketEnd_[b]);
      for (size_t k = begin; k < end; ++k) {
        for (size_t l = k + 1; l < end; ++l) pairUp(k, l);
      }
      for (int n = 0; n < 4; ++n) {
        int nx = bx + kAheadX[n];
        int nz = bz + kAheadZ[n];
        if (nx < 0 || nx >= bucketsX_ || nz >= bucketsZ_) continue;
        int nb = nz * bucketsX_ + nx;
        size_t nBegin = static_cast<size_t>(bucketBegin_[nb]);
        size_t nEnd = static_cast<size_t>(bucketEnd_[nb]);
        for (size_t k = begin; k < end; ++k) {
          for (size_t l = nBegin; l < nEnd; ++l) pairUp(k, l);
        }
      }
    }
    if (!overlapped) break;  // everyone is clear: no more rounds needed
    overlapped = false;
    for (size_t k = 0; k < count; ++k) {
      packed_[k].x += push_[k].x;
      packed_[k].z += push_[k].y;
    }
  }
  for (size_t k = 0; k < count; ++k) {
    glm::vec3& p = proposed_[order_[k]];
    p.x = packed_[k].x;
    p.z = packed_[k].z;
  }
}

glm::vec3 NavWorld::SteerPoint(Agent& a, const Field& f, float& remaining) const {
  const FlowField& flow = *f.flow;
  const int target = flow.TargetCell();
  const glm::vec3 targetCenter = grid_.CellCenter(target);
  // The destination itself when it lies in the target cell, else the cell's centre.
  glm::vec3 goal = grid_.CellAt(a.destination) == target
                       ? glm::vec3(a.destination.x, targetCenter.y, a.destination.z)
                       : targetCenter;
  int cell = grid_.CellAt(a.position);
  if (cell == target) {
    remaining = DistanceXZ(a.position, goal);
    return goal;
  }
  if (flow.Cost(cell) == FlowField::kUnreached) {
    // Off the walkable cells (pushed into a wall's margin) or cut off: head for the nearest
    // cell the field reaches.
    int nearest = grid_.NearestWalkable(a.position, 1.0f);
    if (nearest == NavGrid::kNoCell || flow.Cost(nearest) == FlowField::kUnreached) {
      remaining = kInfinity;
      return a.position;
    }
    glm::vec3 p = grid_.CellCenter(nearest);
    remaining = DistanceXZ(a.position, p) + flow.Distance(grid_, nearest) + DistanceXZ(targetCenter, goal);
    return p;
  }
  // Worked out again on entering another cell, but no more than one sub-step in four for each
  // agent: jostling in a crowd moves agents between cells all the time.
  const bool refresh = (subSteps_ + static_cast<uint64_t>(&a - agents_.data())) % 4 == 0;
  if (a.aimSerial == f.serial && a.aimFrom != NavGrid::kNoCell && (a.aimFrom == cell || !refresh)) {
    if (a.aimIsGoal) {
      remaining = DistanceXZ(a.position, goal);
      return goal;
    }
    glm::vec3 p = grid_.CellCenter(a.aimCell);
    remaining = DistanceXZ(a.position, p) + flow.Distance(grid_, a.aimCell) + DistanceXZ(targetCenter, goal);
    return p;
  }
  a.aimFrom = cell;
  a.aimSerial = f.serial;
  a.aimIsGoal = false;
  // The chain of cells ahead, then the farthest of them reachable in a straight line.
  int chain[kLookAhead];
  int length = 0;
  for (int c = flow.Downhill(cell); c != NavGrid::kNoCell && length < kLookAhead; c = flow.Downhill(c)) {
    chain[length++] = c;
    if (c == target) break;
  }
  if (length == 0) {
    remaining = kInfinity;
    return a.position;
  }
  auto pointOf = [&](int c) { return c == target ? goal : grid_.CellCenter(c); };
  int pick = 0;
  for (int k = length - 1; k > 0; k = k / 2) {
    if (grid_.StraightWalkable(a.position, pointOf(chain[k]))) {
      pick = k;
      break;
    }
  }
  int aim = chain[pick];
  a.aimCell = aim;
  glm::vec3 p = pointOf(aim);
  remaining = DistanceXZ(a.position, p);
  if (aim == target) {
    a.aimIsGoal = true;
    return p;
  }
  remaining += flow.Distance(grid_, aim) + DistanceXZ(targetCenter, goal);
  // Near the end, where braking depends on it, measure straight to the goal when the way is
  // clear: the estimate through cell centres is a little long.
  float braking = a.desc.speed * a.desc.speed / (2.0f * std::max(a.desc.acceleration, 0.01f));
  if (remaining <= std::max(0.0f, a.desc.stoppingDistance) + braking + 1.0f &&
      grid_.StraightWalkable(a.position, goal)) {
    a.aimIsGoal = true;
    remaining = DistanceXZ(a.position, goal);
    return goal;
  }
  return p;
}

glm::vec3 NavWorld::Constrain(const Agent& a, const glm::vec3& from, const glm::vec3& to) const {
  (void)a;
  int fromCell = grid_.CellAt(from);
  bool fromWalkable = grid_.Walkable(fromCell);
  // Most sub-steps end in the cell they began in: nothing to check.
  if (fromWalkable && grid_.CellAt(to) == fromCell) return glm::vec3(to.x, grid_.FloorHeight(fromCell), to.z);
  auto allowed = [&](const glm::vec3& p, glm::vec3& out) {
    int c = grid_.CellAt(p);
    if (c == NavGrid::kNoCell) return false;
    if (fromWalkable) {
      if (!grid_.Walkable(c)) return false;
      if (std::fabs(grid_.FloorHeight(c) - grid_.FloorHeight(fromCell)) > grid_.MaxClimb()) return false;
    } else if (!grid_.Walkable(c)) {
      // Already in a margin: may move within it, to find its way back out.
      out = glm::vec3(p.x, from.y, p.z);
      return true;
    }
    out = glm::vec3(p.x, grid_.FloorHeight(c), p.z);
    return true;
  };
  glm::vec3 out;
  if (allowed(to, out)) return out;
  // Slide along the wall on whichever axis is free.
  if (allowed(glm::vec3(to.x, from.y, from.z), out)) return out;
  if (allowed(glm::vec3(from.x, from.y, to.z), out)) return out;
  return from;
}

void NavWorld::Turn(Agent& a, const glm::vec2& direction, float dt) {
  float maxAngle = glm::radians(std::max(0.0f, a.desc.angularSpeed)) * dt;
  float c = glm::dot(a.forward, direction);
  if (maxAngle >= kPi) {
    a.forward = direction;
    return;
  }
  float sinMax;
  float cosMax;
  phys::DetSinCos(maxAngle, sinMax, cosMax);
  if (c >= cosMax) {
    a.forward = direction;
    return;
  }
  float side = a.forward.x * direction.y - a.forward.y * direction.x >= 0.0f ? 1.0f : -1.0f;
  float s = sinMax * side;
  glm::vec2 f(a.forward.x * cosMax - a.forward.y * s, a.forward.x * s + a.forward.y * cosMax);
  a.forward = f / std::sqrt(glm::dot(f, f));
}

void NavWorld::SyncBody(const Agent& a) {
  if (!physics_.IsBody(a.desc.body)) return;
  glm::quat rotation = Rotation(static_cast<AgentId>(&a - agents_.data()));
  if (physics_.BodyPosition(a.desc.body) != a.position || physics_.BodyRotation(a.desc.body) != rotation) {
    physics_.SetBodyPose(a.desc.body, a.position, rotation);
  }
  physics_.SetVelocity(a.desc.body, a.velocity);
}

void NavWorld::SubStep(float dt) {
  ++subSteps_;
  if (grid_.Empty()) return;
  ResolvePending();
  GatherBlockers();
  BuildBuckets();
  const size_t n = agents_.size();
  proposed_.resize(n);

  // 1. Each agent accelerates towards where its path leads.
  for (size_t i = 0; i < n; ++i) {
    Agent& a = agents_[i];
    if (!a.alive || !a.enabled) continue;
    glm::vec3 desired(0.0f);
    if (a.field >= 0) {
      float remaining = kInfinity;
      glm::vec3 aim = SteerPoint(a, fields_[a.field], remaining);
      a.remaining = remaining;
      float stop = std::max(0.0f, a.desc.stoppingDistance);
      if (!a.stopped && remaining < kInfinity && remaining > stop + 1e-3f) {
        glm::vec3 d = aim - a.position;
        d.y = 0.0f;
        float len = std::sqrt(d.x * d.x + d.z * d.z);
        if (len > 1e-6f) {
          // Brake so as to come to rest at the stopping distance, and never overshoot it.
          float left = remaining - stop;
          float speed = std::min(a.desc.speed, std::sqrt(2.0f * std::max(a.desc.acceleration, 0.01f) * left));
          speed = std::min(speed, left / dt);
          desired = d * (speed / len);
        }
      }
    } else {
      a.remaining = a.hasDestination ? kInfinity : 0.0f;
    }
    glm::vec3 change = desired - a.steer;
    change.y = 0.0f;
    float maxChange = std::max(a.desc.acceleration, 0.0f) * dt;
    float changeLength = std::sqrt(change.x * change.x + change.z * change.z);
    if (changeLength > maxChange) change *= maxChange / changeLength;
    glm::vec3 v = a.steer + change;
    v.y = 0.0f;
    a.steer = v;
    proposed_[i] = a.position + v * dt;
  }

  // 2. Agents push apart, each taking half of every overlap (gathered first, applied together,
  // so the order agents are visited in changes nothing).
  Separate();
  separated_ = proposed_;

  // 3. Characters (the player) are not pushed: agents stop against them, just inside the touch
  // distance so that their colliders report the contact.
  const float touch = 0.5f * physics_.GetSettings().contactSkin;
  for (size_t i = 0; i < n && !blockers_.empty(); ++i) {
    const Agent& a = agents_[i];
    if (!a.alive || !a.enabled) continue;
    for (const Blocker& k : blockers_) {
      if (a.position.y + a.desc.height <= k.bottom || a.position.y >= k.top) continue;
      float reach = a.desc.radius + k.radius - touch;
      float dx = proposed_[i].x - k.center.x;
      float dz = proposed_[i].z - k.center.y;
      float d2 = dx * dx + dz * dz;
      if (d2 >= reach * reach) continue;
      float d = std::sqrt(d2);
      glm::vec2 dir = d > 1e-6f ? glm::vec2(dx / d, dz / d) : kSplitDirections[i % 8];
      proposed_[i].x = k.center.x + dir.x * reach;
      proposed_[i].z = k.center.y + dir.y * reach;
    }
  }

  // 4. Walls: stay on walkable cells, sliding along blocked ones; then face the way walked.
  for (size_t i = 0; i < n; ++i) {
    Agent& a = agents_[i];
    if (!a.alive || !a.enabled) continue;
    glm::vec3 next = Constrain(a, a.position, proposed_[i]);
    glm::vec3 moved = next - a.position;
    a.velocity = glm::vec3(moved.x / dt, 0.0f, moved.z / dt);
    // A push from a neighbour moves the agent but is not speed of its own: reported, it is capped
    // at the agent's speed (two agents placed on one point fly apart in a single step).
    float cap = std::max(a.desc.speed, 0.0f);
    float moved2 = a.velocity.x * a.velocity.x + a.velocity.z * a.velocity.z;
    if (moved2 > cap * cap) a.velocity *= cap / std::sqrt(moved2);
    // Held back by a wall or the player, the agent keeps only the walking speed it achieved, so
    // it does not gather speed while pressing on.
    float own = std::sqrt(a.steer.x * a.steer.x + a.steer.z * a.steer.z);
    if (own > 0.0f) {
      // What it moved, less most of its neighbours' push: pressing into a crowd slows it a
      // little (a crowd packed round one point would squeeze together), and a queue still flows.
      glm::vec3 push = separated_[i] - a.steer * dt - a.position;
      glm::vec3 walked = next - a.position - (1.0f - kQueueGive) * push;
      float progress = (walked.x * a.steer.x + walked.z * a.steer.z) / (own * dt);
      if (progress < own) a.steer *= std::max(0.0f, progress) / own;
    }
    a.position = next;
    float speed2 = a.velocity.x * a.velocity.x + a.velocity.z * a.velocity.z;
    if (speed2 > 0.01f) {
      float speed = std::sqrt(speed2);
      Turn(a, glm::vec2(a.velocity.x / speed, a.velocity.z / speed), dt);
    }
    SyncBody(a);
  }
}

}  // namespace zk::nav
