// Scene objects: transforms with cached world matrices, activity through the hierarchy.
#include <algorithm>

#include "engine/core/world.h"
#include "platform/object.h"

namespace zk {

SceneObject::~SceneObject() = default;

// The flag is stored before anything else runs, so the calls below see the new value. Physics is
// touched only when the component is attached, because its world is reached through the owning
// object.
void Behaviour::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (Script* s = AsScript()) s->RefreshHooked();
  if (Attached()) engine::WorldOf(Object()).TouchPhysics();
  OnEnabledChanged();
}

void SceneObject::SetLayer(int layer) {
  // Layers run from 0 to 31, one bit each in a 32-bit mask. Any other number falls back to layer
  // 0: both -1 and 32 become 0.
  layer_ = (layer < 0 || layer > 31) ? 0 : layer;
  if (world_) world_->TouchPhysics();
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root has no parent to switch it off, so it counts as having an active one.
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Works out the effective state from the parent's state and the object's own flag, then passes it
// down. The own flag is left alone: a child switched off by itself stays off when its parent comes
// back on.
void SceneObject::RefreshActive(bool parentActive) {
  if (world_) world_->TouchPhysics();
  const bool now = parentActive && activeSelf_;
  const bool was = activeInHierarchy_;
  activeInHierarchy_ = now;
  if (was != now)
    for (auto& c : components_)
      if (Script* s = c->AsScript()) s->RefreshHooked();
  // Told only on the change from active to inactive, and before the children are visited, so their
  // cached state is still the old one here.
  if (was && !now && world_) world_->OnDeactivated(*this);
  for (SceneObject* c : children_) c->RefreshActive(now);
}

// Physics is touched before the early return, so a second move of an already stale object is
// reported too.
void SceneObject::MarkTransformChanged() {
  if (world_) world_->TouchPhysics();
  if (worldDirty_) return;  // descendants of a dirty object are dirty already
  worldDirty_ = true;
  for (SceneObject* c : children_) c->MarkTransformChanged();
}

// Asking the parent for its matrix and rotation refreshes every stale ancestor first. A clean
// object therefore has clean ancestors, which is what lets MarkTransformChanged stop at a dirty
// one. Example: a parent at x = 10 with scale 2 puts a child at local x = 1 at world x = 12.
void SceneObject::RecomputeWorld() const {
  const glm::mat4 local = TranslateRotateScale(localPosition_, localRotation_, localScale_);
  if (parent_) {
    worldMatrix_ = parent_->WorldMatrix() * local;
    worldRotation_ = glm::normalize(parent_->Rotation() * localRotation_);
  } else {
    worldMatrix_ = local;
    worldRotation_ = localRotation_;
  }
  worldDirty_ = false;
}

glm::mat4 SceneObject::WorldMatrix() const {
  if (worldDirty_) RecomputeWorld();
  return worldMatrix_;
}

Vec3 SceneObject::Position() const {
  if (!parent_) return localPosition_;
  // The fourth column of the matrix holds the translation.
  return Vec3(WorldMatrix()[3]);
}

void SceneObject::SetPosition(Vec3 world) {
  if (parent_) {
    // With w = 1 the parent's translation is undone as well. Under an unrotated parent at x = 10
    // with scale 2, world x = 14 becomes local x = 2.
    SetLocalPosition(Vec3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(world, 1)));
  } else {
    SetLocalPosition(world);
  }
}

Quat SceneObject::Rotation() const {
  if (!parent_) return localRotation_;
  if (worldDirty_) RecomputeWorld();
  return worldRotation_;
}

void SceneObject::SetRotation(Quat world) {
  // Solves parent * local = world for the local rotation.
  SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : world);
}

// Setting a transform to the value it has changes nothing: no world matrix goes stale and the
// physics world hears of nothing (a prop turned to a player who stands still, every frame).
void SceneObject::SetLocalPosition(Vec3 local) {
  if (local == localPosition_) return;
  localPosition_ = local;
  // Cleared so that MarkTransformChanged gets past its early return; it sets the flag again at
  // once.
  worldDirty_ = false;
  MarkTransformChanged();
}

void SceneObject::SetLocalRotation(Quat local) {
  // Normalized before the comparison, because the stored rotation is normalized too.
  const Quat q = glm::normalize(local);
  if (q == localRotation_) return;
  localRotation_ = q;
  worldDirty_ = false;
  MarkTransformChanged();
}

Vec3 SceneObject::LocalEulerAngles() const { return ToEulerDegrees(localRotation_); }
void SceneObject::SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(EulerDegrees(degrees)); }

void SceneObject::SetLocalScale(Vec3 scale) {
  if (scale == localScale_) return;
  localScale_ = scale;
  worldDirty_ = false;
  MarkTransformChanged();
}

// Multiplies the scales axis by axis up the chain and leaves rotations out, so it is approximate
// when a rotated object sits under an unevenly scaled parent.
Vec3 SceneObject::LossyScale() const {
  Vec3 s = localScale_;
  for (const SceneObject* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

Vec3 SceneObject::Forward() const { return Rotation() * Vec3(0, 0, 1); }
Vec3 SceneObject::Up() const { return Rotation() * Vec3(0, 1, 0); }
Vec3 SceneObject::Right() const { return Rotation() * Vec3(1, 0, 0); }

void SceneObject::LookAt(Vec3 target) {
  const Vec3 dir = target - Position();
  // A target at the object's own position gives no direction, so the rotation stays as it is.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(LookRotation(dir, kUp));
}

// Multiplying on the right turns the object about its own axes, not its parent's.
void SceneObject::Rotate(Vec3 degrees) { SetLocalRotation(localRotation_ * EulerDegrees(degrees)); }

void SceneObject::Translate(Vec3 delta) { SetPosition(Position() + delta); }

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  for (SceneObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a loop
  // Taken before the parent changes; afterwards the same calls would answer relative to the new
  // one.
  const glm::mat4 world = WorldMatrix();
  const Quat worldRot = Rotation();
  const Vec3 lossy = LossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // Without keepWorld the local values stay and the object moves with its new parent. The scene
  // reload uses this, since freshly built objects already hold the local values of their file.
  if (keepWorld) {
    if (parent_) {
      localPosition_ = Vec3(glm::inverse(parent_->WorldMatrix()) * world[3]);
      localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * worldRot);
      const Vec3 ps = parent_->LossyScale();
      // A world scale of 6 under a parent scale of 2 gives 3. An axis the parent scales to 0 gets
      // 0 instead of a division by zero.
      localScale_ = Vec3(ps.x != 0 ? lossy.x / ps.x : 0, ps.y != 0 ? lossy.y / ps.y : 0,
                         ps.z != 0 ? lossy.z / ps.z : 0);
    } else {
      localPosition_ = Vec3(world[3]);
      localRotation_ = worldRot;
      localScale_ = lossy;
    }
  }
  worldDirty_ = false;
  MarkTransformChanged();
  // The new parent may be inactive where the old one was not, or the other way round.
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

SceneObject* SceneObject::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

// Looks at direct children only; with equal names the first in child order wins.
SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (SceneObject* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

Script* SceneObject::FirstScript() const { return GetComponent<Script>(); }
Behaviour* SceneObject::FirstBehaviour() const { return GetComponent<Behaviour>(); }

}  // namespace zk
