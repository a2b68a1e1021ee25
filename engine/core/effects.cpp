// The engine's small look Scripts.
#include "platform/effects.h"

#include "platform/scene.h"

namespace zk {

// Removes an object after a set time, and turns another toward the main camera each frame.
void AutoDestroy::Start() { Destroy(&Object(), seconds); }
void AutoDestroy::Describe(Describer& d) { d.PerScene("seconds", seconds); }

void FaceCamera::LateUpdate() {
  SceneObject* cam = FindWithTag("MainCamera");
  if (!cam) return;
  Vec3 target = cam->Position();
  // Borrowing the object's own height levels the aim, so it never tilts.
  if (keepUpright) target.y = Object().Position().y;
  Object().LookAt(target);
}
void FaceCamera::Describe(Describer& d) { d.PerScene("keepUpright", keepUpright); }

}  // namespace zk
