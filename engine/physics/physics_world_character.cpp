// The character controller: collide-and-slide moves with ground detection and step climbing.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"

namespace zk::phys {
namespace {

// A character hovers this far (world units) off what it was pushed out of, so that the next
// move does not start in contact.
constexpr float kClearance = 1e-4f;
constexpr float kGroundProbe = 0.05f;  // world units below the feet that still count as standing

WorldShape Shifted(WorldShape s, const glm::vec3& delta) {
  s.center += delta;
  s.p0 += delta;
  s.p1 += delta;
  return s;
}

// The least upward shift (at most maxLift) that takes mover clear of other, by bisection: a
// nearly horizontal contact normal says little about how far up the clear position is.
float LiftClear(const WorldShape& mover, const WorldShape& other, float maxLift) {
  float lo = 0.0f;
  float hi = maxLift;
  for (int i = 0; i < 14; ++i) {
    float mid = 0.5f * (lo + hi);
    if (Separate(Shifted(mover, glm::vec3(0.0f, mid, 0.0f)), other).distance >= 0.0f) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return hi + kClearance;
}

}  // namespace

CharacterMoveResult PhysicsWorld::MoveCharacter(BodyId id, const glm::vec3& displacement,
                                                float seconds) {
  CharacterMoveResult result;
  if (!IsBody(id)) return result;
  Body& b = bodies_[id];
  if (b.kind != BodyKind::Character) {
    result.grounded = b.grounded;
    return result;
  }
  const glm::vec3 start = b.position;
  const bool wasGrounded = b.grounded;
  SlideCharacter(id, displacement, result);

  glm::vec3 horizontal(displacement.x, 0.0f, displacement.z);
  if (wasGrounded && result.hitSides && b.stepHeight > 0.0f && glm::dot(horizontal, horizontal) > 1e-12f) {
    // Blocked while walking: try the same walk lifted by the step height, then settle down.
    const glm::vec3 plainEnd = b.position;
    const CharacterMoveResult plain = result;
    TranslateBody(b, start - b.position);
    CharacterMoveResult stepped;
    glm::vec3 rise = SlideCharacter(id, glm::vec3(0.0f, b.stepHeight, 0.0f), stepped);
    SlideCharacter(id, horizontal, stepped);
    float drop = rise.y + std::max(0.0f, -displacement.y) + settings_.contactSkin;
    CharacterMoveResult settle;
    SlideCharacter(id, glm::vec3(0.0f, -drop, 0.0f), settle);
    auto progress = [&](const glm::vec3& p) {
      return glm::length(glm::vec3(p.x - start.x, 0.0f, p.z - start.z));
    };
    float climbed = b.position.y - start.y;
    bool better = progress(b.position) > progress(plainEnd) + 1e-4f;
    if (better && climbed <= b.stepHeight + 1e-3f && ProbeGround(id)) {
      result.hitSides = stepped.hitSides;
      result.hitAbove = plain.hitAbove || stepped.hitAbove;
    } else {
      TranslateBody(b, plainEnd - b.position);
      result = plain;
    }
  }
  result.grounded = ProbeGround(id);
  b.grounded = result.grounded;
  result.moved = b.position - start;
  if (seconds > 0.0f) b.velocity = result.moved / seconds;
  return result;
}

glm::vec3 PhysicsWorld::SlideCharacter(BodyId id, const glm::vec3& displacement,
                                       CharacterMoveResult& flags) {
  Body& b = bodies_[id];
  const glm::vec3 start = b.position;
  float thin = std::numeric_limits<float>::max();
  for (ColliderId cid : b.colliders) {
    const Collider& c = colliders_[cid];
    if (!c.enabled || c.trigger) continue;
    float t = c.world.isBox ? std::min(c.world.halfExtents.x,
                                       std::min(c.world.halfExtents.y, c.world.halfExtents.z))
                            : c.world.radius;
    thin = std::min(thin, t);
  }
  if (thin == std::numeric_limits<float>::max()) {
    // No solid shape: nothing can stop it.
    TranslateBody(b, displacement);
    return displacement;
  }
  float distance = glm::length(displacement);
  int pieces = std::clamp(static_cast<int>(std::ceil(distance / std::max(0.5f * thin, 0.01f))), 1, 64);
  glm::vec3 piece = displacement / static_cast<float>(pieces);
  for (int i = 0; i < pieces; ++i) {
    TranslateBody(b, piece);
    DepenetrateCharacter(id, flags);
  }
  return b.position - start;
}

void PhysicsWorld::DepenetrateCharacter(BodyId id, CharacterMoveResult& flags) {
  Body& b = bodies_[id];
  for (int iteration = 0; iteration < 4; ++iteration) {
    Aabb box;
    if (!SolidBounds(b, box)) return;
    GatherBlockers(id, box, scratchIds_);
    bool pushed = false;
    for (size_t k = 0; k < b.colliders.size(); ++k) {
      ColliderId cid = b.colliders[k];
      if (!colliders_[cid].enabled || colliders_[cid].trigger) continue;
      for (ColliderId other : scratchIds_) {
        if (!LayersCollide(colliders_[cid].layer, colliders_[other].layer)) continue;
        Separation s = Separate(colliders_[cid].world, colliders_[other].world);
        if (s.distance >= 0.0f) continue;
        glm::vec3 n = s.normal;
        float depth = -s.distance + kClearance;
        glm::vec3 push;
        float feet = SolidBounds(b, box) ? box.min.y : b.position.y;
        float ledge = colliders_[other].bounds.max.y - feet;
        bool canStep = b.grounded || flags.grounded;
        if (n.y >= b.minGroundNormalY) {
          flags.grounded = true;
          push = n * depth;
        } else if (n.y > 0.01f && canStep && ledge <= b.stepHeight + 1e-4f) {
          // The rounded bottom meets the edge of something low enough to step on: ride up
          // over it rather than being pushed back.
          flags.grounded = true;
          push = glm::vec3(0.0f, LiftClear(colliders_[cid].world, colliders_[other].world,
                                           std::max(ledge, 0.0f) + kClearance), 0.0f);
        } else if (n.y < -0.5f) {
          flags.hitAbove = true;
          push = n * depth;
        } else {
          flags.hitSides = true;
          // A wall or a ledge too high to step on pushes straight back, never up: otherwise
          // walking into a ledge would slowly lift the character over it.
          push = n * depth;
          if (n.y > 0.0f) {
            glm::vec3 flat(n.x, 0.0f, n.z);
            float len = glm::length(flat);
            if (len > 1e-4f) push = flat * (depth / len / len);
          }
        }
        TranslateBody(b, push);
        pushed = true;
      }
    }
    if (!pushed) return;
  }
}

bool PhysicsWorld::ProbeGround(BodyId id) const {
  const Body& b = bodies_[id];
  const glm::vec3 down(0.0f, -kGroundProbe, 0.0f);
  Aabb box;
  if (!SolidBounds(b, box)) return false;
  const float feet = box.min.y;
  box.min.y -= kGroundProbe;
  std::vector<ColliderId> candidates;
  GatherBlockers(id, box, candidates);
  for (ColliderId cid : b.colliders) {
    const Collider& c = colliders_[cid];
    if (!c.enabled || c.trigger) continue;
    WorldShape lowered = Shifted(c.world, down);
    for (ColliderId other : candidates) {
      if (!LayersCollide(c.layer, colliders_[other].layer)) continue;
      Separation s = Separate(lowered, colliders_[other].world);
      if (s.distance >= 0.0f) continue;
      if (s.normal.y >= b.minGroundNormalY) return true;
      // Standing on the edge of a step counts too.
      if (s.normal.y > 0.01f && colliders_[other].bounds.max.y - feet <= b.stepHeight + 1e-4f) return true;
    }
  }
  return false;
}

}  // namespace zk::phys
