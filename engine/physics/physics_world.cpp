// Physics world bookkeeping, ray casts, dynamic bodies and touch detection.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/physics/det_math.h"

namespace zk::phys {

// Keeps the tables of colliders and bodies, moves dynamic bodies, and answers ray and sphere
// queries. RefreshCollider files a collider in the spatial index that fits it, and MarkMoved
// queues it so that its touches are tested again. Step cuts time into sub-steps; each one
// integrates the dynamic bodies, pushes them out of solids, and then lets DetectTouches compare
// the fresh sorted pair list with touching_ to turn newcomers into events. Removed or disabled
// colliders are only flagged at first, so their pairs must be dropped before the list is compared
// or a slot is reset.
PhysicsWorld::PhysicsWorld() : PhysicsWorld(Settings{}) {}

// Static cells are four times as wide as the cells for bodies: 8 units against 2 with the default
// settings. Every layer row starts full, so all layers collide until SetLayersCollide clears a
// bit.
PhysicsWorld::PhysicsWorld(const Settings& settings)
    : settings_(settings),
      tree_(settings.broadPhaseMargin),
      staticGrid_(4.0f * settings.bodyCellSize),
      grid_(settings.bodyCellSize, settings.contactSkin) {
  for (uint32_t& row : layerCollide_) row = kAllLayers;
  lastStepSeconds_ = settings_.maxStepSeconds;
}

// --- Colliders ---------------------------------------------------------------------------------

ColliderId PhysicsWorld::AddCollider(const ColliderDesc& desc) {
  // Freed slots are taken again (last freed first), so a long game's tables stay the size of
  // its busiest moment instead of growing with every collider ever made.
  ColliderId id;
  DropEndedTouches();  // a slot taken again must not inherit its last collider's touches
  if (!freeColliders_.empty()) {
    id = freeColliders_.back();
    freeColliders_.pop_back();
    // A slot freed this step may still wait in the moved list; it stays there once.
    const bool queued = colliders_[id].moved;
    // The reset also clears touchesEnded, which is why the ended pairs are dropped beforehand. The
    // moved flag is put back because the id is still in movedList_, and MarkMoved would otherwise
    // queue it twice.
    colliders_[id] = Collider{};
    colliders_[id].moved = queued;
  } else {
    id = static_cast<ColliderId>(colliders_.size());
    colliders_.emplace_back();
  }
  Collider& c = colliders_[id];
  c.shape = desc.shape;
  c.pose = desc.pose;
  c.layer = std::clamp(desc.layer, 0, 31);
  c.alive = true;
  c.enabled = desc.enabled;
  c.trigger = desc.trigger;
  c.user = desc.user;
  // The body has to be set before RefreshCollider runs, because that reads it to choose between
  // the grid of bodies and the static structures. An id that names no live body leaves the
  // collider static.
  if (desc.body != kNone && IsBody(desc.body)) {
    c.body = desc.body;
    bodies_[desc.body].colliders.push_back(id);
    AnchorToBody(c, bodies_[desc.body]);
  }
  RefreshCollider(id);
  MarkMoved(id);
  return id;
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
  if (!IsCollider(id)) return;
  Collider& c = colliders_[id];
  // With alive off, RefreshCollider takes the collider out of its index. Its body must still be
  // set at that moment, since it tells which index holds it.
  c.alive = false;
  c.enabled = false;
  RefreshCollider(id);
  if (c.body != kNone) {
    bodies_[c.body].colliders.Remove(id);
  }
  EndTouches(id);
  freeColliders_.push_back(id);
}

void PhysicsWorld::EndTouches(ColliderId id) {
  // Taken out of the touching pairs in one sweep before they are next looked at: a frame that
  // removes thousands of colliders would otherwise sweep the pairs once for each.
  if (colliders_[id].touchesEnded) return;
  colliders_[id].touchesEnded = true;
  endedTouches_.push_back(id);
}

void PhysicsWorld::DropEndedTouches() {
  if (endedTouches_.empty()) return;
  // Erasing keeps the remaining pairs in order, so touching_ stays sorted for the merge in
  // DetectTouches. The flags are cleared only after the sweep, which reads them.
  std::erase_if(touching_, [this](const Pair& p) { return colliders_[p.a].touchesEnded || colliders_[p.b].touchesEnded; });
  for (ColliderId id : endedTouches_) colliders_[id].touchesEnded = false;
  endedTouches_.clear();
}

void PhysicsWorld::SetColliderPose(ColliderId id, const Pose& pose) {
  if (!IsCollider(id)) return;
  Collider& c = colliders_[id];
  c.pose = pose;
  // Set only here, not when a body carries its colliders along. ClassifyAndTest uses it to let a
  // static pair with one trigger count.
  c.poseChanged = true;
  // Without new offsets the next PlaceBodyColliders would put the collider back where it was
  // relative to the body.
  if (c.body != kNone) AnchorToBody(c, bodies_[c.body]);
  RefreshCollider(id);
  MarkMoved(id);
}

void PhysicsWorld::SetColliderShape(ColliderId id, const ShapeDesc& shape) {
  if (!IsCollider(id)) return;
  colliders_[id].shape = shape;
  RefreshCollider(id);
  MarkMoved(id);
}

// Asking for the state it already has returns early, so current touches survive and no event is
// raised again.
void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
  if (!IsCollider(id) || colliders_[id].enabled == enabled) return;
  if (enabled) DropEndedTouches();  // switched back on: its touches begin anew
  colliders_[id].enabled = enabled;
  if (!enabled) EndTouches(id);
  RefreshCollider(id);
  MarkMoved(id);
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
  if (!IsCollider(id)) return;
  colliders_[id].layer = std::clamp(layer, 0, 31);
  MarkMoved(id);
}

// A pair that goes on touching through the switch raises no new event, because DetectTouches
// matches old and new pairs by their ids alone.
void PhysicsWorld::SetColliderTrigger(ColliderId id, bool trigger) {
  if (!IsCollider(id)) return;
  colliders_[id].trigger = trigger;
  MarkMoved(id);
}

bool PhysicsWorld::IsCollider(ColliderId id) const {
  return id < colliders_.size() && colliders_[id].alive;
}

// Writes both rows so the table stays symmetric and the order of the layers never matters; numbers
// outside 0..31 are ignored. Pairs that may no longer collide fall out at the next touch detection
// without an event, and allowing them after that raises an enter event if they touch.
void PhysicsWorld::SetLayersCollide(int layerA, int layerB, bool collide) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
  if (collide) {
    layerCollide_[layerA] |= 1u << layerB;
    layerCollide_[layerB] |= 1u << layerA;
  } else {
    layerCollide_[layerA] &= ~(1u << layerB);
    layerCollide_[layerB] &= ~(1u << layerA);
  }
  // Pairs across these layers must be re-examined.
  for (ColliderId id = 0; id < colliders_.size(); ++id) {
    const Collider& c = colliders_[id];
    if (c.alive && (c.layer == layerA || c.layer == layerB)) MarkMoved(id);
  }
}

// Both layers must lie in 0..31, as nothing is checked here. Colliders meet this because their
// layer is clamped whenever it is set.
bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
  return (layerCollide_[layerA] >> layerB) & 1u;
}

void PhysicsWorld::RefreshCollider(ColliderId id) {
  Collider& c = colliders_[id];
  c.world = MakeWorldShape(c.shape, c.pose);
  c.bounds = ShapeBounds(c.world);
  // A collider whose placement is infinite or NaN is nowhere: it touches nothing and stops no ray.
  bool placed = true;
  for (int axis = 0; axis < 3; ++axis)
    placed = placed && std::isfinite(c.bounds.min[axis]) && std::isfinite(c.bounds.max[axis]);
  bool present = c.alive && c.enabled && placed;
  // Colliders of bodies live in grid_ alone, static ones in both staticGrid_ and tree_. Move is
  // also how a collider first enters a grid, and Remove is called again whenever an absent
  // collider is refreshed, for example when a disabled one gets a new pose.
  if (c.body != kNone) {
    if (present) {
      grid_.Move(id, c.bounds);
    } else {
      grid_.Remove(id);
    }
    return;
  }
  if (present) {
    staticGrid_.Move(id, c.bounds);
  } else {
    staticGrid_.Remove(id);
  }
  if (present && c.proxy == AabbTree::kNull) {
    c.proxy = tree_.Insert(c.bounds, id);
    ++staticChanges_;
  } else if (present) {
    // Not counted towards a rebuild: objects the engine moves every frame (a turning kit) would
    // otherwise have the whole tree rebuilt over and over.
    tree_.Move(c.proxy, c.bounds);
  } else if (c.proxy != AabbTree::kNull) {
    tree_.Remove(c.proxy);
    c.proxy = AabbTree::kNull;
    ++staticChanges_;
  }
}

// Called from RayCast, so even a const query may rebuild the tree. With 100 leaves, 12 changes
// give 96 and the tree is kept; 13 give 104 and it is rebuilt.
void PhysicsWorld::EnsureStaticTree() const {
  // Incremental inserts keep the tree correct but loose; rebuild once an eighth has changed.
  if (staticChanges_ == 0 || staticChanges_ * 8 < tree_.LeafCount()) return;
  tree_.Rebuild();
  staticChanges_ = 0;
}

void PhysicsWorld::MarkMoved(ColliderId id) {
  Collider& c = colliders_[id];
  // The flag keeps each id in movedList_ once, however many setters touch it between two
  // detections.
  if (c.moved) return;
  c.moved = true;
  if (movedFlags_.size() < colliders_.size()) movedFlags_.resize(colliders_.size(), 0);
  movedFlags_[id] = 1;
  movedList_.push_back(id);
}

// Turns the world pose into the body's own frame; PlaceBodyColliders does the reverse. With the
// body at (10, 0, 0) turned 90 degrees about y, a collider at (10, 0, -1) gets the offset (1, 0,
// 0). The conjugate is the inverse only for a unit quaternion, so the body's rotation must be
// normalised.
void PhysicsWorld::AnchorToBody(Collider& c, const Body& body) {
  glm::quat inv = glm::conjugate(body.rotation);
  c.offsetPosition = inv * (c.pose.position - body.position);
  c.offsetRotation = inv * c.pose.rotation;
}

void PhysicsWorld::PlaceBodyColliders(Body& body) {
  for (ColliderId id : body.colliders) {
    Collider& c = colliders_[id];
    c.pose.position = body.position + body.rotation * c.offsetPosition;
    c.pose.rotation = body.rotation * c.offsetRotation;
    RefreshCollider(id);
    MarkMoved(id);
  }
}

// --- Bodies -------------------------------------------------------------------------------------

BodyId PhysicsWorld::AddBody(const BodyDesc& desc) {
  BodyId id;
  if (!freeBodies_.empty()) {
    id = freeBodies_.back();
    freeBodies_.pop_back();
    bodies_[id] = Body{};
  } else {
    id = static_cast<BodyId>(bodies_.size());
    bodies_.emplace_back();
  }
  Body& b = bodies_[id];
  b.kind = desc.kind;
  // A body created dynamic has no earlier kind to go back to, so SetKinematic(true) will make it
  // kinematic.
  b.restKind = desc.kind == BodyKind::Dynamic ? BodyKind::Kinematic : desc.kind;
  b.position = desc.position;
  b.rotation = desc.rotation;
  // A mass of zero or less is stored as inverse mass 0: impulses then change nothing, while
  // gravity, which is applied as an acceleration, still does.
  b.inverseMass = desc.mass > 0.0f ? 1.0f / desc.mass : 0.0f;
  b.useGravity = desc.useGravity;
  b.linearDamping = std::max(0.0f, desc.linearDamping);
  b.friction = std::max(0.0f, desc.friction);
  b.stepHeight = std::max(0.0f, desc.stepHeight);
  float slopeSin;
  // The cosine goes straight into minGroundNormalY, so a limit of 45 degrees stores about 0.707.
  // The clamp keeps the angle within DetSinCos's range and the cosine above zero.
  DetSinCos(glm::radians(std::clamp(desc.slopeLimitDegrees, 0.0f, 89.0f)), slopeSin, b.minGroundNormalY);
  b.alive = true;
  b.user = desc.user;
  return id;
}

void PhysicsWorld::RemoveBody(BodyId id) {
  if (!IsBody(id)) return;
  // Works on a copy because RemoveCollider takes each id out of the body's own list, which would
  // shift the entries under the loop.
  const std::vector<ColliderId> list(bodies_[id].colliders.begin(), bodies_[id].colliders.end());
  for (ColliderId c : list) RemoveCollider(c);
  bodies_[id].alive = false;
  bodies_[id].colliders.clear();
  freeBodies_.push_back(id);
}

bool PhysicsWorld::IsBody(BodyId id) const { return id < bodies_.size() && bodies_[id].alive; }

void PhysicsWorld::SetBodyPose(BodyId id, const glm::vec3& position, const glm::quat& rotation) {
  if (!IsBody(id)) return;
  Body& b = bodies_[id];
  b.position = position;
  b.rotation = rotation;
  PlaceBodyColliders(b);
}

void PhysicsWorld::SetBodyKind(BodyId id, BodyKind kind) {
  if (!IsBody(id)) return;
  Body& b = bodies_[id];
  if (b.kind == kind) return;
  // Remembers the last kind that was not dynamic. A Character made dynamic by SetKinematic(false)
  // therefore returns to Character, not Kinematic, on SetKinematic(true).
  if (kind != BodyKind::Dynamic) b.restKind = kind;
  b.kind = kind;
  b.velocity = glm::vec3(0.0f);
  b.grounded = false;
  // Whether its touches count depends on the kind.
  for (ColliderId c : b.colliders) MarkMoved(c);
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  if (!IsBody(id)) return;
  BodyKind kind = bodies_[id].kind;
  if (kind == BodyKind::Agent) return;  // the navigation world drives it either way
  if (!kinematic && kind != BodyKind::Dynamic) {
    SetBodyKind(id, BodyKind::Dynamic);
  } else if (kinematic && kind == BodyKind::Dynamic) {
    SetBodyKind(id, bodies_[id].restKind);
  }
}

void PhysicsWorld::SetVelocity(BodyId id, const glm::vec3& velocity) {
  if (IsBody(id)) bodies_[id].velocity = velocity;
}

void PhysicsWorld::AddImpulse(BodyId id, const glm::vec3& impulse) {
  if (!IsBody(id) || bodies_[id].kind != BodyKind::Dynamic) return;
  // An impulse of 10 on a mass of 2 adds 5 units per second.
  bodies_[id].velocity += impulse * bodies_[id].inverseMass;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
  if (IsBody(id)) bodies_[id].inverseMass = mass > 0.0f ? 1.0f / mass : 0.0f;
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
  if (IsBody(id)) bodies_[id].useGravity = useGravity;
}

void PhysicsWorld::SetLinearDamping(BodyId id, float damping) {
  if (IsBody(id)) bodies_[id].linearDamping = std::max(0.0f, damping);
}

void PhysicsWorld::SetStepHeight(BodyId id, float stepHeight) {
  if (IsBody(id)) bodies_[id].stepHeight = std::max(0.0f, stepHeight);
}

// The id must be kNone or a valid index. Kinematic bodies do not count as moving, so a kinematic
// body resting against a static solid makes no contact pair.
bool PhysicsWorld::IsMovingBody(BodyId id) const {
  if (id == kNone) return false;
  BodyKind k = bodies_[id].kind;
  return k == BodyKind::Dynamic || k == BodyKind::Character || k == BodyKind::Agent;
}

// --- Queries ------------------------------------------------------------------------------------

bool PhysicsWorld::RayCast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RayHit& hit, LayerMask mask, bool skipStartingInside) const {
  float len2 = glm::dot(direction, direction);
  // The comparisons are negated so that NaN also ends here, along with a zero direction and a
  // negative distance. The hit argument is written only when something is struck.
  if (!(len2 > 0.0f) || !(maxDistance >= 0.0f)) return false;
  glm::vec3 dir = direction / std::sqrt(len2);
  bool found = false;
  float bestDistance = maxDistance;
  ColliderId best = kNone;
  glm::vec3 bestNormal{0.0f};
  // Returns the distance beyond which the search need not look: the limit unchanged for a collider
  // passed over, the best distance so far otherwise. An equal distance goes to the smaller id, so
  // the result does not depend on the order in which the tree and grid visit colliders.
  auto visit = [&](uint32_t item, float limit) {
    const Collider& c = colliders_[item];
    if (c.trigger || !((mask >> c.layer) & 1u)) return limit;
    float t;
    glm::vec3 n;
    if (!RayCastShape(c.world, origin, dir, limit, t, n)) return limit;
    if (skipStartingInside && t == 0.0f) return limit;
    if (!found || t < bestDistance || (t == bestDistance && item < best)) {
      found = true;
      bestDistance = t;
      best = item;
      bestNormal = n;
    }
    return bestDistance;
  };
  EnsureStaticTree();
  tree_.RayCast(origin, dir, maxDistance, visit);
  // Starts from the best static distance, so colliders of bodies behind that hit can be skipped.
  grid_.RayCast(origin, dir, bestDistance, visit);
  if (!found) return false;
  const Collider& c = colliders_[best];
  hit.collider = best;
  hit.body = c.body;
  hit.user = c.user;
  hit.bodyUser = c.body != kNone ? bodies_[c.body].user : 0;
  hit.distance = bestDistance;
  hit.point = origin + dir * bestDistance;
  hit.normal = bestNormal;
  return true;
}

std::vector<ColliderId> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                    LayerMask mask, bool includeTriggers) const {
  WorldShape probe;
  probe.isBox = false;
  probe.p0 = probe.p1 = center;
  probe.radius = radius;
  Aabb box = ShapeBounds(probe);
  std::vector<ColliderId> out;
  QueryAll(box, [&](uint32_t item) {
    const Collider& c = colliders_[item];
    if (c.trigger && !includeTriggers) return;
    if (!((mask >> c.layer) & 1u) || !c.bounds.Overlaps(box)) return;
    // Only real overlap counts; a shape that just meets the sphere at distance 0 is left out.
    if (Separate(probe, c.world).distance < 0.0f) out.push_back(item);
  });
  std::sort(out.begin(), out.end());
  return out;
}

// --- Simulation ---------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
  events_.clear();
  // A zero, negative or NaN dt moves nothing but still reports touches caused by pose changes and
  // other edits since the last call.
  if (!(dt > 0.0f)) {
    DetectTouches();
    return;
  }
  // The small slack absorbs rounding, so 0.05 s at 1/60 gives 3 sub-steps even if the quotient
  // lands just above 3. At the default cap, 0.5 s would want 30 but runs 8 of 0.0625 s each.
  int count = static_cast<int>(std::ceil(dt / settings_.maxStepSeconds - 1e-3f));
  count = std::clamp(count, 1, std::max(1, settings_.maxSubSteps));
  float h = dt / static_cast<float>(count);
  for (int i = 0; i < count; ++i) SubStep(h);
}

void PhysicsWorld::SubStep(float dt) {
  lastStepSeconds_ = dt;
  for (BodyId id = 0; id < bodies_.size(); ++id) {
    if (bodies_[id].alive && bodies_[id].kind == BodyKind::Dynamic) IntegrateDynamic(id, dt);
  }
  DetectTouches();
}

void PhysicsWorld::TranslateBody(Body& body, const glm::vec3& delta) {
  body.position += delta;
  PlaceBodyColliders(body);
}

// Layers are not looked at here, so the caller must check them. Sorting by id fixes the order in
// which pushes are applied, whatever order the grids report.
void PhysicsWorld::GatherBlockers(BodyId id, const Aabb& box, std::vector<ColliderId>& out) const {
  out.clear();
  QueryAll(box, [&](uint32_t item) {
    const Collider& o = colliders_[item];
    if (o.trigger || o.body == id || !o.bounds.Overlaps(box)) return;
    // Dynamic bodies are pushed around, they do not stop others.
    if (o.body != kNone && bodies_[o.body].kind == BodyKind::Dynamic) return;
    out.push_back(item);
  });
  std::sort(out.begin(), out.end());
}

// Returns false, leaving box untouched, when the body has no enabled collider that is not a
// trigger.
bool PhysicsWorld::SolidBounds(const Body& body, Aabb& box) const {
  bool any = false;
  for (ColliderId cid : body.colliders) {
    const Collider& c = colliders_[cid];
    if (!c.enabled || c.trigger) continue;
    box = any ? Aabb::Union(box, c.bounds) : c.bounds;
    any = true;
  }
  return any;
}

void PhysicsWorld::IntegrateDynamic(BodyId id, float dt) {
  Body& b = bodies_[id];
  if (b.useGravity) b.velocity += settings_.gravity * dt;
  // Dividing keeps the factor above zero for any step, so damping cannot reverse the motion.
  // Damping 3 over 1/60 s scales the velocity by 1 / 1.05, about 0.952.
  if (b.linearDamping > 0.0f) b.velocity *= 1.0f / (1.0f + b.linearDamping * dt);
  glm::vec3 travel = b.velocity * dt;
  float distance = glm::length(travel);
  // A body at rest is still resolved, because a door or kinematic body may have been moved into
  // it.
  if (distance == 0.0f) {
    ResolveDynamic(id);
    return;
  }
  // Cut the move so that no part advances more than half its thickness at once.
  float thin = std::numeric_limits<float>::max();
  for (ColliderId cid : b.colliders) {
    const Collider& c = colliders_[cid];
    if (!c.enabled || c.trigger) continue;
    float t = c.world.isBox ? std::min(c.world.halfExtents.x,
                                       std::min(c.world.halfExtents.y, c.world.halfExtents.z))
                            : c.world.radius;
    thin = std::min(thin, t);
  }
  int pieces = 1;
  if (thin < std::numeric_limits<float>::max()) {
    // A sphere of radius 0.5 may advance 0.25 at a time, so a travel of 1 unit takes 4 pieces. The
    // 0.01 floor avoids dividing by zero for a flat shape, and the upper bound limits the number
    // of resolves per sub-step.
    pieces = static_cast<int>(std::ceil(distance / std::max(0.5f * thin, 0.01f)));
    pieces = std::clamp(pieces, 1, 16);
  }
  // Fixed before the first resolve: speed lost to a surface changes the travel only from the next
  // sub-step, and each later piece is pushed out again if it enters the surface.
  glm::vec3 piece = travel / static_cast<float>(pieces);
  for (int i = 0; i < pieces; ++i) {
    TranslateBody(b, piece);
    ResolveDynamic(id);
  }
}

glm::vec3 PhysicsWorld::ResolveDynamic(BodyId id) {
  Body& b = bodies_[id];
  glm::vec3 total{0.0f};
  // Leaving one solid can press the body into another, so blockers are gathered afresh around the
  // new position for up to four rounds, stopping early once a round pushes nothing.
  for (int iteration = 0; iteration < 4; ++iteration) {
    Aabb box;
    if (!SolidBounds(b, box)) break;
    GatherBlockers(id, box, scratchIds_);
    bool pushed = false;
    for (size_t k = 0; k < b.colliders.size(); ++k) {
      ColliderId cid = b.colliders[k];
      if (!colliders_[cid].enabled || colliders_[cid].trigger) continue;
      for (ColliderId other : scratchIds_) {
        if (!LayersCollide(colliders_[cid].layer, colliders_[other].layer)) continue;
        Separation s = Separate(colliders_[cid].world, colliders_[other].world);
        if (s.distance >= 0.0f) continue;
        glm::vec3 push = s.normal * -s.distance;
        // Applied at once, so the remaining tests in this round see the colliders in their new
        // place.
        TranslateBody(b, push);
        total += push;
        pushed = true;
        // Inelastic: lose the speed into the surface, and rub off sliding speed in proportion.
        float vn = glm::dot(b.velocity, s.normal);
        // Only speed into the surface is removed; a body already moving away keeps its velocity.
        // Hitting at 2 units per second with friction 0.6 costs 1.2 of sliding speed: a slide of 3
        // drops to 1.8, and one of 1 stops.
        if (vn < 0.0f) {
          b.velocity -= s.normal * vn;
          glm::vec3 tangent = b.velocity - s.normal * glm::dot(b.velocity, s.normal);
          float speed = glm::length(tangent);
          float loss = b.friction * -vn;
          if (speed <= loss) {
            b.velocity -= tangent;
          } else if (speed > 0.0f) {
            b.velocity -= tangent * (loss / speed);
          }
        }
      }
    }
    if (!pushed) break;
  }
  return total;
}

// Pairs in (a, b) order. A crowd makes thousands a step, so they are sorted by their ids'
// digits (least significant first, each pass stable) rather than by comparisons.
void PhysicsWorld::SortPairs(std::vector<Pair>& pairs, std::vector<Pair>& scratch, uint32_t idLimit) {
  if (pairs.size() < 256) {
    std::sort(pairs.begin(), pairs.end());
    return;
  }
  // Finds the fewest bits that hold every id below idLimit, so that a and b pack into one key with
  // a on top. A limit of 5000 needs 13 bits, making a 26-bit key that is sorted in three passes.
  int idBits = 1;
  while (idBits < 32 && (uint64_t{1} << idBits) < idLimit) ++idBits;
  auto key = [idBits](const Pair& p) { return (uint64_t{p.a} << idBits) | p.b; };
  constexpr int kDigitBits = 11;
  constexpr uint64_t kDigits = uint64_t{1} << kDigitBits;
  scratch.resize(pairs.size());
  uint32_t counts[kDigits];
  for (int shift = 0; shift < 2 * idBits; shift += kDigitBits) {
    std::fill(std::begin(counts), std::end(counts), 0u);
    for (const Pair& p : pairs) ++counts[(key(p) >> shift) & (kDigits - 1)];
    uint32_t sum = 0;
    // Turns the counts into the first output position of each digit. Filling from there in input
    // order keeps the pass stable, which the later, higher digits rely on.
    for (uint32_t& c : counts) {
      const uint32_t n = c;
      c = sum;
      sum += n;
    }
    for (const Pair& p : pairs) scratch[counts[(key(p) >> shift) & (kDigits - 1)]++] = p;
    pairs.swap(scratch);
  }
}

bool PhysicsWorld::ClassifyAndTest(ColliderId i, ColliderId j, bool& trigger) const {
  const Collider& a = colliders_[i];
  const Collider& b = colliders_[j];
  // Parts of one body never touch each other.
  if (a.body != kNone && a.body == b.body) return false;
  if (!LayersCollide(a.layer, b.layer)) return false;
  if (!a.trigger && !b.trigger) {
    // Solids need a dynamic, character or agent body on at least one side; static and kinematic
    // solids make no contacts among themselves.
    if (!IsMovingBody(a.body) && !IsMovingBody(b.body)) return false;
    trigger = false;
    return ShapesWithin(a.world, b.world, std::nextafter(settings_.contactSkin, 1.0f));
  }
  if (a.body == kNone && b.body == kNone) {
    // Between two static colliders only an engine move (a door swinging into a trigger) counts:
    // a trigger placed over the floor at scene start says nothing, nor do two static triggers.
    if (a.trigger && b.trigger) return false;
    if (!a.poseChanged && !b.poseChanged) return false;
  }
  trigger = true;
  // Triggers get no skin: the shapes themselves must meet, whereas solids already touch across a
  // small gap.
  return ShapesWithin(a.world, b.world, 0.0f);
}

void PhysicsWorld::DetectTouches() {
  DropEndedTouches();
  scratchPairs_.clear();
  // Pairs of which neither side changed cannot have changed either.
  for (const Pair& p : touching_) {
    if (!colliders_[p.a].moved && !colliders_[p.b].moved) scratchPairs_.push_back(p);
  }
  const float skin = settings_.contactSkin;
  auto add = [&](ColliderId a, ColliderId b) {
    bool trigger = false;
    if (ClassifyAndTest(a, b, trigger)) scratchPairs_.push_back({a, b, trigger});
  };
  // Each moved collider against the static world (and, for one the engine moved, against the
  // bodies too); a pair of two moved colliders is tested from the higher id's side.
  for (ColliderId id : movedList_) {
    const Collider& c = colliders_[id];
    if (!c.alive || !c.enabled) continue;
    Aabb query = c.bounds.Grown(skin);
    // With 5 and 9 both moved, the query of 9 passes over 5 and the query of 5 tests 9, so the
    // pair is added once. An unmoved neighbour is tested whichever id is larger.
    auto test = [&](uint32_t other) {
      // The grids hold every collider's bounds: what they report overlaps the query.
      if (other <= id && (other == id || movedFlags_[other])) return;
      add(std::min<ColliderId>(id, other), std::max<ColliderId>(id, other));
    };
    staticGrid_.Query(query, test);
    // An ordinary collider of a body asks only for the oversize ones here, as PairsNear covers its
    // ordinary neighbours. Static and oversize colliders have to query the whole grid themselves.
    if (c.body == kNone || grid_.IsOversize(id)) {
      grid_.Query(query, test);
    } else {
      grid_.QueryOversize(query, test);
    }
  }
  // Colliders of bodies among themselves, cell by cell where something moved.
  grid_.PairsNear(movedList_, movedFlags_, skin, add);
  // Cleared only now, because the queries and PairsNear read the flags. Clearing all three
  // together lets the next change queue the collider again.
  for (ColliderId id : movedList_) {
    colliders_[id].moved = false;
    colliders_[id].poseChanged = false;
    movedFlags_[id] = 0;
  }
  movedList_.clear();
  // Kept and newly tested pairs are mixed until here; the walk below needs both lists in the same
  // order to get by with one forward index.
  SortPairs(scratchPairs_, scratchPairs2_, static_cast<uint32_t>(colliders_.size()));

  // Pairs touching now but not before began this sub-step.
  size_t oldIndex = 0;
  for (const Pair& p : scratchPairs_) {
    while (oldIndex < touching_.size() && touching_[oldIndex] < p) ++oldIndex;
    if (oldIndex < touching_.size() && touching_[oldIndex] == p) continue;
    PhysicsEvent e;
    e.kind = p.trigger ? EventKind::TriggerEnter : EventKind::ContactEnter;
    ColliderId first = p.a;
    ColliderId second = p.b;
    // Pairs are stored smaller id first, so the sides are swapped when only the larger one is the
    // trigger. With solid 3 entering trigger 8, the event has a = 8 and b = 3.
    if (p.trigger && !colliders_[p.a].trigger) std::swap(first, second);
    e.a = first;
    e.b = second;
    e.userA = colliders_[first].user;
    e.userB = colliders_[second].user;
    e.bodyA = colliders_[first].body;
    e.bodyB = colliders_[second].body;
    events_.push_back(e);
  }
  // The new list becomes the reference for the next detection, and the old one's memory is reused
  // as scratch.
  touching_.swap(scratchPairs_);
}

std::vector<std::pair<ColliderId, ColliderId>> PhysicsWorld::TouchingPairs() const {
  std::vector<std::pair<ColliderId, ColliderId>> out;
  out.reserve(touching_.size());
  // A const call cannot drop ended touches, so pairs of colliders removed or disabled since the
  // last detection are filtered out here.
  for (const Pair& p : touching_)
    if (!colliders_[p.a].touchesEnded && !colliders_[p.b].touchesEnded) out.emplace_back(p.a, p.b);
  return out;
}

}  // namespace zk::phys
