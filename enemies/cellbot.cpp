// The training robot.
#include "enemies/cellbot.h"

#include "enemies/enemy_common.h"
#include "vocabulary/countdown.h"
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
bool retryAtRobot = false;             // it struck since the tutorial room last started
}  // namespace

std::string Cellbot::CountdownLine(double secondsLeft) {
  return "Destroy the robot: " + std::to_string(WholeSecondsLeft(secondsLeft)) + " s";
}

bool Cellbot::TakeRetryAtRobot() {
  const bool was = retryAtRobot;
  retryAtRobot = false;
  return was;
}
void Cellbot::ForgetRetry() { retryAtRobot = false; }

void Cellbot::Describe(Describer& d) {
  d.PerScene("Player", Player);
  d.PerScene("PlayerCode", PlayerCode);
  d.PerScene("MyAudioSource", MyAudioSource);
  d.PerScene("CellBot4", CellBot4);
  d.PerScene("HitPrefab", HitPrefab);
  d.PerScene("ParentAnimator", ParentAnimator);
  d.PerScene("MainText", MainText);
  d.PerScene("MainTextAnimator", MainTextAnimator);
  d.PerScene("CountdownText", CountdownText);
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
      graceEnds = Time::GameTime() + kGraceSeconds;
      StartRoutine(Wait());
      Neared = true;
    }
    const Vec3 at = Object().Position();
    Object().LookAt(at + glm::normalize(kFacing));
    // It does not look at whether the player still lives.
    if (!Waiting) {
      SendNamedMessage(PlayerCode, names::kHit, kStrike);
      retryAtRobot = true;
    }
    // The deadline, where the player can see it.
    if (CountdownText) CountdownText->text = CountdownLine(graceEnds - Time::GameTime());
  }
  if (HP <= 0) {
    if (CountdownText) CountdownText->text.clear();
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
