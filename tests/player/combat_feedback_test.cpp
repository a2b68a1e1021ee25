// What the player's blows and wounds leave for the screen: the hit marker's kind (hit, kill,
// close button), the sparks' place, the shot that fired, and what hurt the player.
#include <gtest/gtest.h>

#include "enemies/close_button.h"
#include "tests/player/player_rig.h"

namespace zk {
namespace {

using feedback::HitKind;
using test::PlayerRig;

// Something with health that loses what it is hit with, twice over from a close button.
class Wounded : public Script {
  ZK_SCRIPT(Wounded)
 public:
  int HP = 0;
  void Hit(float d) { HP -= static_cast<int>(d); }
  void Hit2(float d) { HP -= static_cast<int>(d); }
  void Describe(Describer& d) override {
    d.PerScene("HP", HP);
    d.Op("Hit", &Wounded::Hit);
    d.Op("Hit2", &Wounded::Hit2);
  }
};
ZK_REGISTER_SCRIPT(Wounded)

// Sends "Hit" with 5 to the player's camera on its first frame.
class Striker : public Script {
  ZK_SCRIPT(Striker)
 public:
  void Update() override {
    if (sent) return;
    sent = true;
    SendNamedMessage(FindWithTag("MainCamera"), "Hit", 5);
  }
  bool sent = false;
};
ZK_REGISTER_SCRIPT(Striker)

enum class Target { Wall, Healthy, Dying, CloseButtonPart, OtherPart };

TEST(CombatFeedback, AShotTellsWhatItDidToWhatItStruck) {
  const struct {
    Target target;
    int hp;  // of the owner
    HitKind kind;
  } cases[] = {
      {Target::Wall, 0, HitKind::None},            // nothing to hit: sparks only
      {Target::Healthy, 120, HitKind::Hit},        // 50 off, 70 left
      {Target::Dying, 50, HitKind::Kill},          // 50 off, none left
      {Target::CloseButtonPart, 500, HitKind::Double},
      {Target::CloseButtonPart, 100, HitKind::Kill},  // doubled to 100: a kill wins over the button
      {Target::OtherPart, 120, HitKind::Hit},      // a plain part passes the blow on
      {Target::OtherPart, 30, HitKind::Kill},
  };
  for (const auto& c : cases) {
    PlayerRig rig;
    SceneObject* struck = rig.Target("Thing", 4.f);
    Wounded* owner = nullptr;
    if (c.target == Target::Healthy || c.target == Target::Dying) {
      owner = rig.fx->Add<Wounded>(struck);
    } else if (c.target != Target::Wall) {
      owner = rig.fx->Add<Wounded>(rig.fx->Object("Ad", nullptr, {0, 0, 30}));
      auto* part = rig.fx->Add<CloseButton>(struck);
      part->ParentCode = owner;
      part->IsCloseButton = c.target == Target::CloseButtonPart;
    }
    if (owner) owner->HP = c.hp;
    rig.Step(1);
    rig.fx->Input().Press("Shoot");
    rig.Step(1);
    const feedback::CombatFeedback& f = feedback::Current();
    EXPECT_EQ(f.struckKind, c.kind) << static_cast<int>(c.target) << " at " << c.hp;
    EXPECT_GE(f.struckAt, 0);
    EXPECT_GE(f.firedAt, 0);
    // The sparks go where the ray met the box's near face, facing the player.
    EXPECT_NEAR(f.struckPoint.z, 4.f - 0.25f, 1e-3);
    EXPECT_NEAR(f.struckNormal.z, -1.f, 1e-3);
  }
}

TEST(CombatFeedback, AMissFiresButStrikesNothingAndAPunchFiresNothing) {
  {
    PlayerRig rig;
    rig.Step(1);
    rig.fx->Input().Press("Shoot");
    rig.Step(1);
    EXPECT_GE(feedback::Current().firedAt, 0);
    EXPECT_LT(feedback::Current().struckAt, 0);
  }
  {
    PlayerRig rig;
    rig.ca->Starting = true;
    SettingsStore::SetInt("OldFashion", 1);
    Wounded* w = rig.fx->Add<Wounded>(rig.Target("Dummy", 1.f));
    w->HP = 10;
    rig.Step(1);
    rig.fx->Input().Press("Shoot");
    rig.Step(1);
    EXPECT_LT(feedback::Current().struckAt, 0) << "still winding up";
    rig.StepSeconds(0.5);
    EXPECT_EQ(feedback::Current().struckKind, HitKind::Kill);
    EXPECT_LT(feedback::Current().firedAt, 0);
  }
}

TEST(CombatFeedback, AWoundPointsAtTheThingThatSentItAndAFallAtNothing) {
  const struct {
    bool solid;        // the sender has a collider: a thing in the room
    bool hasSource;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    PlayerRig rig;
    SceneObject* sender = rig.fx->Object("Sender", nullptr, {3, 1, 7});
    if (c.solid) rig.fx->Add<BoxCollider>(sender);
    rig.fx->Add<Striker>(sender);
    rig.Step(2);
    const feedback::CombatFeedback& f = feedback::Current();
    EXPECT_EQ(rig.ca->HP, 95);
    EXPECT_GE(f.hurtAt, 0);
    EXPECT_EQ(f.hurtHasSource, c.hasSource);
    if (c.hasSource) {
      EXPECT_EQ(f.hurtFrom, Vec3(3, 1, 7));
    }
  }
  // The player's own power punch costs health but points at nothing.
  PlayerRig rig;
  rig.ca->Starting = true;
  SettingsStore::SetInt("OldFashion", 1);
  rig.Target("Dummy", 1.f);
  rig.Step(1);
  rig.fx->Input().Press("PowerPunch");
  rig.StepSeconds(1.2);
  EXPECT_LT(feedback::Current().hurtAt, 0);
}

}  // namespace
}  // namespace zk
