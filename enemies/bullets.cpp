// The Quirbo shooter's bullet.
#include "enemies/bullets.h"

#include "vocabulary/names.h"

namespace zk {

ZK_REGISTER_SCRIPT(Bullets)

void Bullets::Describe(Describer& d) {
  d.PerScene("puff", puff);
  d.PerScene("shootables", shootables);
  d.Runtime("playerCode", playerCode);
}

void Bullets::Start() {
  if (SceneObject* cam = FindWithTag(names::kMainCamera)) playerCode = cam->FirstScript();
  Destroy(&Object(), kLifetime);
}

void Bullets::Update() {
  if (Object().IsDestroyed()) return;
  // Tested before this frame's move, so the first test starts at the barrel.
  ray = RayHit{};
  if (!Physics::Raycast(Object().Position(), Object().Forward(), kRayLength, shootables, ray)) return;
  if (ray.object && ray.object->Name() == names::kPlayerBody) SendNamedMessage(playerCode, names::kHit, kDamage);
  if (!puff.Empty()) Instantiate(puff, Object().Position(), Object().Rotation());
  Destroy(&Object());
}

void Bullets::LateUpdate() {
  if (Object().IsDestroyed()) return;
  // A fixed step per frame, not scaled by the frame's length.
  Object().Translate(Object().Forward() * kStep);
}

}  // namespace zk
