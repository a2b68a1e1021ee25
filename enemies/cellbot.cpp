// The training robot.
#include "enemies/cellbot.h"

#include "enemies/enemy_common.h"
#include "vocabulary/damage.h"
#include "vocabulary/names.h"
#include "vocabulary/trophies.h"
#include "vocabulary/control_hints.h"

namespace zk {

ZK_REGISTER_SCRIPT(Cellbot)

namespace {
constexpr float kWakeDistance = 3;     // world units, strictly below
constexpr double kGraceSeconds = 14;   // game time before the robot strikes
constexpr int kStrike = 50;            // sent every frame once the grace is over
const Vec3 kFacing{1, 0, -0.85f};      // the fixed world direction it turns to once awake
}  // namespace

void Cellbot::Describe(Describer& d) {
  d.PerScene("Player", Player);
  d.PerScene("PlayerCode", PlayerCode);
  d.PerScene("MyAudioSource", MyAudioSource);
  d.PerScene("CellBot4", CellBot4);
  d.PerScene("HitPrefab", HitPrefab);
  d.PerScene("ParentAnimator", ParentAnimator);
  d.PerScene("MainText", MainText);
  d.PerScene("MainTextAnimator", MainTextAnimator);
  d.Runtime("HitPrefabTemp", HitPrefabTemp);
  d.Runtime("HP", HP);
  d.Runtime("Waiting", Waiting);
  d.Runtime("Neared", Neared);
  d.Op(names::kHit, &Cellbot::Hit);
}

void Cellbot::Start() {
  if (MainTextAnimator) MainTextAnimator->SetTrigger("Show");
  if (MainText)
    MainText->text = "Punch with (Default [LMD])" + hints::Yours({"Shoot"}) + " and Power Punch with (Default [RMD])" +
                     hints::Yours({"PowerPunch"});
}

void Cellbot::Update() {
  const bool near = Player && Distance(Player->Position(), Object().Position()) < kWakeDistance;
  if (near || Neared) {
    if (!Neared) {
      if (ParentAnimator) ParentAnimator->SetTrigger("Next");
      if (MyAudioSource) {
        MyAudioSource->SetClip(CellBot4);
        MyAudioSource->SetLoop(false);
        MyAudioSource->Play();
      }
      StartRoutine(Wait());
      Neared = true;
    }
    const Vec3 at = Object().Position();
    Object().LookAt(at + glm::normalize(kFacing));
    // It does not look at whether the player still lives.
    if (!Waiting) SendNamedMessage(PlayerCode, names::kHit, kStrike);
  }
  if (HP <= 0) {
    if (ParentAnimator) ParentAnimator->SetTrigger("Next");
    if (MainTextAnimator) MainTextAnimator->SetTrigger("Hide");
    Remove(this);  // the robot stays, left to its stand's animation
  }
}

void Cellbot::Hit(int damage) {
  SpawnHitEffect(HitPrefab, Object(), HitPrefabTemp);
  HP -= damage;
  if (damage == damage::kPowerPunch) trophies::Unlock(trophies::keys::kRobotKiller);
}

Routine Cellbot::Wait() { return HoldFlag(Waiting, WaitSeconds(kGraceSeconds)); }

}  // namespace zk
