// The gun case.
#include "player/gun_case.h"

#include "vocabulary/names.h"

namespace zk {

// One action poses the lid and messages the player's Script; opened then turns later actions away.
ZK_REGISTER_SCRIPT(GunCase)

void GunCase::Describe(Describer& d) {
  d.PerScene("Lid", Lid);
  d.PerScene("PlayerCode", PlayerCode);
  d.Runtime("opened", opened);
  d.Op(names::kAction, &GunCase::ACTION);
}

void GunCase::ACTION() {
  if (opened) return;
  // A missing lid skips only the pose.
  if (Lid) {
    Lid->SetLocalPosition(Vec3(0));
    Lid->SetLocalEulerAngles(Vec3(0));
  }
  SendNamedMessage(PlayerCode, names::kHasAGun);
  opened = true;
}

}  // namespace zk
