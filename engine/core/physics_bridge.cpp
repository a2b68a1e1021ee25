// The physics bridge: scene colliders, bodies, agents and the player's walker mirrored into the
// physics and navigation worlds; fixed steps; contact and trigger hooks; poses read back.
#include "engine/core/physics_bridge.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/world.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/physics_world.h"
#include "platform/platform.h"

namespace zk::engine {

namespace {
bool SamePose(const phys::Pose& a, const phys::Pose& b) {
  return a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}
phys::Pose PoseOf(const SceneObject& o) { return {o.Position(), o.Rotation(), o.LossyScale()}; }
}  // namespace

struct PhysicsBridge::Impl {
  phys::PhysicsWorld world;
  nav::NavWorld nav{world};
  double accumulator = 0;
  bool navBuilt = false;
  unsigned long long syncedEpoch = ~0ull;  // the world's physics epoch at the last sync

  // One per object that moves as a whole: a rigid body, an agent or the player's walker.
  struct Body {
    SceneObject* object = nullptr;
    phys::BodyId id = phys::kNone;
    phys::BodyKind kind = phys::BodyKind::Kinematic;
    RigidBody* rigid = nullptr;
    NavAgent* agent = nullptr;
    nav::AgentId agentId = nav::kNoAgent;
    FirstPersonController* walker = nullptr;
    Vec3 lastPosition{0};  // the pose last written to or read from the object
    Quat lastRotation{1, 0, 0, 0};
  };
  // Bodies and colliders sit in dense tables indexed by their physics ids (which the physics
  // world keeps as compact as the busiest moment), so that the walks of every frame go in id
  // order, runs repeat exactly, and nothing is searched; an empty slot has no object.
  std::vector<Body> bodySlots;
  std::unordered_map<const SceneObject*, phys::BodyId> bodies;  // lookups by object only
  struct Placed {
    Collider* collider = nullptr;
    phys::Pose pose;      // the last pose given to the physics world
    glm::mat4 relative{1};  // a body's collider: its last placement on the body
    // The body it was attached to: while the collider lives in the physics world it stays on
    // that body (the body's removal takes its colliders out and adds them anew).
    phys::BodyId owner = phys::kNone;
  };
  std::vector<Placed> placed;
  // Whether `col` is the live collider of physics id `id` (an event may name one that an
  // earlier hook removed).
  bool Live(phys::ColliderId id, const Collider* col) const {
    return id < placed.size() && placed[id].collider == col;
  }
  bool Live(const Collider* col) const { return Live(col->handle_, col); }
  // Added, not yet mirrored, in the order they came (the order they are mirrored in); a slot
  // is emptied when its component goes before that. Found by address to empty it: a frame that
  // frees thousands of components does not search the list for each.
  std::vector<Component*> pending;
  std::unordered_map<const Component*, std::size_t> pendingAt;
  void Queue(Component* c) {
    if (pendingAt.emplace(c, pending.size()).second) pending.push_back(c);
  }
  void Unqueue(const Component* c) {
    auto it = pendingAt.find(c);
    if (it == pendingAt.end()) return;
    pending[it->second] = nullptr;
    pendingAt.erase(it);
  }
  std::vector<Component*> TakePending() {
    std::vector<Component*> out;
    out.swap(pending);
    pendingAt.clear();
    out.erase(std::remove(out.begin(), out.end(), nullptr), out.end());
    return out;
  }

  Body* BodyOf(const SceneObject* o) {
    auto it = bodies.find(o);
    return it == bodies.end() ? nullptr : &bodySlots[it->second];
  }
  const Body* BodyOf(const SceneObject* o) const { return const_cast<Impl*>(this)->BodyOf(o); }
  // The body a collider moves with: its own object's or the nearest ancestor's.
  Body* OwnerBody(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->Parent())
      if (Body* b = BodyOf(p)) return b;
    return nullptr;
  }
};

namespace {
// What the physics world makes of an object's components. The player's walker body turns into a
// free body while its rigid body is made non-kinematic (the boss throws it about that way) and
// walks again once it is kinematic.
template <class Body>
phys::BodyKind KindOf(const Body& b) {
  const bool free = b.rigid && !b.rigid->IsKinematic();
  if (b.walker) return free ? phys::BodyKind::Dynamic : phys::BodyKind::Character;
  if (b.agent) return phys::BodyKind::Agent;
  return free ? phys::BodyKind::Dynamic : phys::BodyKind::Kinematic;
}
}  // namespace

PhysicsBridge::PhysicsBridge(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}
PhysicsBridge::~PhysicsBridge() = default;

void PhysicsBridge::OnComponentAdded(Component* c) {
  world_.TouchPhysics();
  if (ObjectAccess::RolesOf(*c) & kPhysicsRoles) impl_->Queue(c);
}

void PhysicsBridge::OnComponentRemoved(Component* c) {
  world_.TouchPhysics();
  const unsigned roles = ObjectAccess::RolesOf(*c);
  if (!(roles & kPhysicsRoles)) return;
  Impl& m = *impl_;
  m.Unqueue(c);
  if (roles & kColliderRole) {
    auto* col = static_cast<Collider*>(c);
    if (m.Live(col)) {
      m.placed[col->handle_] = Impl::Placed{};
      m.world.RemoveCollider(col->handle_);
    }
    col->handle_ = ~0u;
    return;
  }
  Impl::Body* b = m.BodyOf(&c->Object());
  if (!b) return;
  const bool definesBody = (b->rigid == c) || (b->agent == c) || (b->walker == c);
  if (!definesBody) return;
  // The body goes with its defining component; its colliders become static until re-synced
  // (those of objects being freed with it are going too).
  if (b->agentId != nav::kNoAgent) m.nav.RemoveAgent(b->agentId);
  for (phys::ColliderId cid : m.world.BodyColliders(b->id)) {
    auto* col = reinterpret_cast<Collider*>(m.world.ColliderUser(cid));
    m.placed[cid] = Impl::Placed{};
    col->handle_ = ~0u;
    if (col != c && !ObjectAccess::Freeing(col->Object())) m.Queue(col);
  }
  m.world.RemoveBody(b->id);
  *b = Impl::Body{};
  m.bodies.erase(&c->Object());
}

void PhysicsBridge::OnSceneLoaded() {
  Sync();
  impl_->nav.Build();
  impl_->navBuilt = true;
}

void PhysicsBridge::OnSceneCleared() {
  impl_ = std::make_unique<Impl>();
}

void PhysicsBridge::Sync() {
  Impl& m = *impl_;
  // Rays and the walker ask for a sync many times a frame; most find nothing new.
  if (m.pending.empty() && m.syncedEpoch == world_.PhysicsEpoch()) return;
  // Bodies first, so that new colliders find the body they belong to.
  const std::vector<Component*> pending = m.TakePending();
  std::vector<Collider*> newColliders;
  for (Component* c : pending) {
    SceneObject& o = c->Object();
    if (auto* col = dynamic_cast<Collider*>(c)) {
      newColliders.push_back(col);
      continue;
    }
    Impl::Body* known = m.BodyOf(&o);
    Impl::Body fresh;
    Impl::Body& entry = known ? *known : fresh;
    entry.object = &o;
    if (auto* rb = dynamic_cast<RigidBody*>(c)) entry.rigid = rb;
    if (auto* ag = dynamic_cast<NavAgent*>(c)) entry.agent = ag;
    if (auto* w = dynamic_cast<FirstPersonController*>(c)) entry.walker = w;
    const phys::BodyKind kind = KindOf(entry);
    if (known && kind != known->kind) {
      m.world.SetBodyKind(known->id, kind);
      known->kind = kind;
    }
    phys::BodyId created = phys::kNone;
    if (!known) {
      Impl::Body& b = fresh;
      phys::BodyDesc d;
      d.kind = kind;
      d.position = o.Position();
      d.rotation = o.Rotation();
      d.user = reinterpret_cast<std::uint64_t>(&o);
      if (b.rigid) {
        d.mass = b.rigid->Mass();
        d.useGravity = b.rigid->UseGravity();
        d.linearDamping = b.rigid->drag_;
      }
      if (b.walker) d.stepHeight = b.walker->stepHeight;
      b.id = created = m.world.AddBody(d);
      b.kind = kind;
      b.lastPosition = d.position;
      b.lastRotation = d.rotation;
      if (m.bodySlots.size() <= b.id) m.bodySlots.resize(b.id + 1);
      m.bodySlots[b.id] = b;
      m.bodies[&o] = b.id;
      known = &m.bodySlots[b.id];
    }
    Impl::Body& b = *known;
    if (b.id != phys::kNone && created != b.id) {
      // A part that joined a body made for another one (the walker listed before the rigid
      // body): it brings its own properties, as if it had been there first.
      if (b.rigid == c) {
        m.world.SetMass(b.id, b.rigid->Mass());
        m.world.SetUseGravity(b.id, b.rigid->UseGravity());
        m.world.SetLinearDamping(b.id, b.rigid->drag_);
      }
      if (b.walker == c) m.world.SetStepHeight(b.id, b.walker->stepHeight);
    }
    if (b.agent && b.agentId == nav::kNoAgent) {
      nav::AgentDesc a;
      a.position = o.Position();
      a.speed = b.agent->speed_;
      a.acceleration = b.agent->acceleration_;
      a.angularSpeed = b.agent->angularSpeed_;
      a.stoppingDistance = b.agent->stoppingDistance_;
      a.radius = b.agent->radius_;
      a.forward = o.Rotation() * kForward;  // an ad placed turned stays turned until it moves
      a.body = b.id;
      b.agentId = m.nav.AddAgent(a);
      b.agent->handle_ = b.agentId;
    }
    if (b.rigid) b.rigid->handle_ = b.id;
  }
  for (Collider* col : newColliders) {
    SceneObject& o = col->Object();
    phys::ColliderDesc d;
    if (auto* box = dynamic_cast<BoxCollider*>(col)) d.shape = phys::ShapeDesc::Box(box->Center(), box->Size() * 0.5f);
    else if (auto* sph = dynamic_cast<SphereCollider*>(col)) d.shape = phys::ShapeDesc::Sphere(sph->Center(), sph->Radius());
    else if (auto* cap = dynamic_cast<CapsuleCollider*>(col))
      d.shape = phys::ShapeDesc::Capsule(cap->Center(), cap->Radius(), cap->Height(), cap->Direction());
    d.pose = PoseOf(o);
    d.layer = o.Layer();
    d.enabled = col->Enabled() && o.ActiveInHierarchy();
    d.trigger = col->IsTrigger();
    d.user = reinterpret_cast<std::uint64_t>(col);
    const Impl::Body* owner = m.OwnerBody(o);
    if (owner) d.body = owner->id;
    col->handle_ = m.world.AddCollider(d);
    col->dirty_ = false;
    if (m.placed.size() <= col->handle_) m.placed.resize(col->handle_ + 1);
    m.placed[col->handle_] = {col, d.pose, glm::mat4{1}, owner ? owner->id : phys::kNone};
  }

  // Objects moved by the game: move their bodies and colliders along.
  for (Impl::Body& b : m.bodySlots) {
    if (!b.object) continue;
    SceneObject& o = *b.object;
    const Vec3 p = o.Position();
    const Quat r = o.Rotation();
    if (p != b.lastPosition || r != b.lastRotation) {
      // The game placed it (a spawn point, a teleport, a kinematic move).
      if (b.agentId != nav::kNoAgent) m.nav.Warp(b.agentId, p);
      else m.world.SetBodyPose(b.id, p, r);
      b.lastPosition = p;
      b.lastRotation = r;
    }
    if (b.rigid) {
      RigidBody& rb = *b.rigid;
      if (rb.dirty_) {
        if (!b.agent) {
          const phys::BodyKind kind = KindOf(b);
          if (kind != b.kind) {
            m.world.SetBodyKind(b.id, kind);
            b.kind = kind;
          }
        }
        m.world.SetUseGravity(b.id, rb.UseGravity());
        rb.dirty_ = false;
      }
      if (rb.velocitySet_) {
        m.world.SetVelocity(b.id, rb.pendingVelocity_);
        rb.velocitySet_ = false;
      }
      if (rb.pendingImpulse_ != Vec3(0)) {
        m.world.AddImpulse(b.id, rb.pendingImpulse_);
        rb.pendingImpulse_ = Vec3(0);
      }
    }
    if (b.agent) {
      NavAgent& a = *b.agent;
      const bool enabled = a.Enabled() && o.ActiveInHierarchy();
      if (m.nav.IsEnabled(b.agentId) != enabled) m.nav.SetEnabled(b.agentId, enabled);
      if (a.dirty_) {
        m.nav.SetSpeed(b.agentId, a.speed_);
        a.dirty_ = false;
      }
      if (a.destinationChanged_) {
        m.nav.SetDestination(b.agentId, a.destination_);
        a.destinationChanged_ = false;
      }
      if (a.stopped_ != m.nav.IsStopped(b.agentId)) {
        if (a.stopped_) m.nav.Stop(b.agentId);
        else m.nav.Resume(b.agentId);
      }
    }
  }
  // Colliders after their bodies: a collider of a body is anchored to the body's new pose.
  for (Impl::Placed& placed : m.placed) {
    Collider* col = placed.collider;
    if (!col) continue;
    phys::Pose& last = placed.pose;
    SceneObject& o = col->Object();
    const bool enabled = col->Enabled() && o.ActiveInHierarchy();
    if (m.world.IsColliderEnabled(col->handle_) != enabled) m.world.SetColliderEnabled(col->handle_, enabled);
    if (col->dirty_) {
      m.world.SetColliderTrigger(col->handle_, col->IsTrigger());
      if (auto* box = dynamic_cast<BoxCollider*>(col))
        m.world.SetColliderShape(col->handle_, phys::ShapeDesc::Box(box->Center(), box->Size() * 0.5f));
      col->dirty_ = false;
    }
    if (m.world.ColliderLayer(col->handle_) != o.Layer()) m.world.SetColliderLayer(col->handle_, o.Layer());
    if (m.world.ColliderBody(col->handle_) != phys::kNone) {
      // Moved with its body; a part that turns or moves on the body (an ad's picture turned to
      // the player, with its close button) is anchored anew where it now sits on it.
      if (placed.owner == phys::kNone) continue;
      const Impl::Body* owner = &m.bodySlots[placed.owner];
      if (owner->object == &o) continue;
      glm::mat4 rel{1};
      for (const SceneObject* p = &o; p && p != owner->object; p = p->Parent())
        rel = TranslateRotateScale(p->LocalPosition(), p->LocalRotation(), p->LocalScale()) * rel;
      if (rel != placed.relative) {
        m.world.SetColliderPose(col->handle_, PoseOf(o));
        placed.relative = rel;
      }
      continue;
    }
    const phys::Pose now = PoseOf(o);
    if (!SamePose(now, last)) {
      m.world.SetColliderPose(col->handle_, now);
      last = now;
    }
  }
  m.syncedEpoch = world_.PhysicsEpoch();
}

void PhysicsBridge::ReadBack() {
  Impl& m = *impl_;
  // What the simulation moved, the bridge knows already: it does not call for a sync.
  const bool wasSynced = m.syncedEpoch == world_.PhysicsEpoch();
  for (Impl::Body& b : m.bodySlots) {
    if (!b.object || b.kind == phys::BodyKind::Kinematic) continue;
    SceneObject& o = *b.object;
    Vec3 p;
    Quat r;
    if (b.agentId != nav::kNoAgent) {
      if (!m.nav.IsEnabled(b.agentId)) continue;
      p = m.nav.Position(b.agentId);
      r = m.nav.Rotation(b.agentId);
    } else {
      p = m.world.BodyPosition(b.id);
      r = b.kind == phys::BodyKind::Dynamic ? m.world.BodyRotation(b.id) : o.Rotation();
    }
    if (p != b.lastPosition) o.SetPosition(p);
    if (r != b.lastRotation) o.SetRotation(r);
    b.lastPosition = o.Position();
    b.lastRotation = o.Rotation();
  }
  if (wasSynced) m.syncedEpoch = world_.PhysicsEpoch();
}

void PhysicsBridge::Step(double dt) {
  Sync();
  if (!impl_->navBuilt) {
    impl_->nav.Build();
    impl_->navBuilt = true;
  }
  Impl& m = *impl_;
  if (dt <= 0) return;  // paused: no physics
  m.accumulator += dt;
  int steps = 0;
  while (m.accumulator + 1e-9 >= kFixedStep && steps < 8) {
    m.accumulator -= kFixedStep;
    ++steps;
    m.nav.Step(static_cast<float>(kFixedStep));
    m.world.Step(static_cast<float>(kFixedStep));
    ReadBack();
    Dispatch();
    Sync();  // hooks may have moved, spawned or switched things
  }
  if (steps == 8) m.accumulator = 0;  // a long stall: drop the backlog rather than spiral
}

void PhysicsBridge::Dispatch() {
  Impl& m = *impl_;
  // Copy: a hook may destroy objects (deferred) or change colliders.
  const std::vector<phys::PhysicsEvent> events = m.world.Events();
  for (const phys::PhysicsEvent& e : events) {
    auto* ca = reinterpret_cast<Collider*>(e.userA);
    auto* cb = reinterpret_cast<Collider*>(e.userB);
    if (!m.Live(e.a, ca) || !m.Live(e.b, cb)) continue;  // removed by an earlier hook
    auto hooks = [&](Collider* self, Collider* other, bool contact) {
      SceneObject& o = self->Object();
      SceneObject* targets[2] = {&o, nullptr};
      if (Impl::Body* b = m.OwnerBody(o); b && b->object != &o) targets[1] = b->object;
      for (SceneObject* t : targets) {
        if (!t) continue;
        for (std::size_t i = 0; i < t->Components().size(); ++i) {
          Script* s = t->Components()[i]->AsScript();
          if (!s || !s->Started()) continue;
          const RunningScript running(s);
          if (contact) s->OnCollisionEnter(Collision{other, &other->Object()});
          else s->OnTriggerEnter(*other);
        }
      }
    };
    const bool contact = e.kind == phys::EventKind::ContactEnter;
    hooks(ca, cb, contact);
    if (m.Live(e.a, ca) && m.Live(e.b, cb)) hooks(cb, ca, contact);
  }
}

const nav::NavGrid& PhysicsBridge::WalkableGrid() const { return impl_->nav.Grid(); }

bool PhysicsBridge::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RayHit& hit) {
  Sync();
  phys::RayHit h;
  if (glm::length(direction) < 1e-8f || maxDistance <= 0) return false;
  if (!impl_->world.RayCast(origin, direction, maxDistance, h, mask.bits, /*skipStartingInside=*/true)) return false;
  hit = RayHit{};
  hit.collider = reinterpret_cast<Collider*>(h.user);
  hit.object = &hit.collider->Object();
  if (h.body != phys::kNone) {
    auto* owner = reinterpret_cast<SceneObject*>(impl_->world.BodyUser(h.body));
    hit.body = owner->GetComponent<RigidBody>();
  }
  hit.point = h.point;
  hit.normal = h.normal;
  hit.distance = h.distance;
  return true;
}

Vec3 PhysicsBridge::Velocity(const RigidBody& body) const {
  const Impl::Body* b = impl_->BodyOf(&body.Object());
  return b ? impl_->world.Velocity(b->id) : Vec3(0);
}

Vec3 PhysicsBridge::Velocity(const NavAgent& agent) const {
  const Impl::Body* b = impl_->BodyOf(&agent.Object());
  return b && b->agentId != nav::kNoAgent ? impl_->nav.Velocity(b->agentId) : Vec3(0);
}

bool PhysicsBridge::PathPending(const NavAgent& agent) const {
  const Impl::Body* b = impl_->BodyOf(&agent.Object());
  if (!b || b->agentId == nav::kNoAgent) return agent.destinationChanged_;
  // A destination asked for since the last step waits for a path only where it needs a new one.
  if (agent.destinationChanged_) return impl_->nav.WouldPend(b->agentId, agent.destination_);
  return impl_->nav.PathPending(b->agentId);
}

float PhysicsBridge::RemainingDistance(const NavAgent& agent) const {
  const Impl::Body* b = impl_->BodyOf(&agent.Object());
  return b && b->agentId != nav::kNoAgent ? impl_->nav.RemainingDistance(b->agentId) : 0.f;
}

bool PhysicsBridge::MoveCharacter(SceneObject& body, Vec3 displacement, bool& hitCeiling) {
  hitCeiling = false;
  Sync();
  Impl::Body* b = impl_->BodyOf(&body);
  if (!b || b->kind != phys::BodyKind::Character) {
    body.Translate(displacement);
    return false;
  }
  const float dt = static_cast<float>(world_.DeltaTime());
  phys::CharacterMoveResult r = impl_->world.MoveCharacter(b->id, displacement, dt);
  hitCeiling = r.hitAbove;
  const bool wasSynced = impl_->syncedEpoch == world_.PhysicsEpoch();
  body.SetPosition(impl_->world.BodyPosition(b->id));
  b->lastPosition = body.Position();
  // The walker's new place came from the physics world; only its children need a look, and
  // they move with the body.
  if (wasSynced) impl_->syncedEpoch = world_.PhysicsEpoch();
  return r.grounded;
}

void PhysicsBridge::SetCharacterEnabled(SceneObject& body, bool enabled) {
  Sync();
  Impl::Body* b = impl_->BodyOf(&body);
  if (!b || !b->walker) return;
  b->kind = enabled ? phys::BodyKind::Character : phys::BodyKind::Dynamic;
  impl_->world.SetBodyKind(b->id, b->kind);
}

}  // namespace zk::engine
