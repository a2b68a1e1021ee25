// The health and ammunition kits and the gun case.
#include <gtest/gtest.h>

#include "player/ammo_kit.h"
#include "player/gun_case.h"
#include "player/health_kit.h"
#include "tests/player/player_rig.h"

namespace zk {
namespace {

using test::MessageRecorder;

// Runs kits and the gun case against a small world and checks what the player receives. AddKit
// gives both kit classes one function signature, so a table row can name the class that KitScene
// builds. KitScene puts a message recorder on the camera, so these tests see the messages
// themselves, while those using PlayerRig see their effect on a real CameraAttack. Most pickups
// are direct OnTriggerEnter calls; one test walks the body into the kit instead. A frame runs
// after wiring and before the first pickup or opening.
template <class K>
Kit* AddKit(test::Fixture& fx, SceneObject* o) {
  return fx.Add<K>(o);
}
using KitMaker = Kit* (*)(test::Fixture&, SceneObject*);

// A camera with a recording Script for the player, the player's body, and one kit.
struct KitScene {
  test::Fixture fx;
  SceneObject* cam;
  MessageRecorder* player;
  SceneObject* body;
  Collider* bodyCollider;
  SceneObject* kitObject;
  Kit* kit;

  KitScene(KitMaker make, bool scoreMode) {
    cam = fx.Object("Camera", nullptr, {0, 1.6f, -5});
    cam->SetTag("MainCamera");
    player = fx.Add<MessageRecorder>(cam);
    body = fx.Object("FPSController", nullptr, {0, 1, -5});
    // Body and kit start more than five units apart, so a pickup here comes from the test's own
    // call and not from contact.
    bodyCollider = fx.Add<CapsuleCollider>(body);
    kitObject = fx.Object("Kit", nullptr, {2, 1, 0});
    fx.Add<MeshRenderer>(kitObject);
    fx.Add<BoxCollider>(kitObject)->SetTrigger(true);
    kit = make(fx, kitObject);
    kit->isScoreMode = scoreMode;
    // Nothing here sets the kit's Player and PlayerCode, yet the first test finds both filled
    // after this frame.
    fx.Step(1);
  }
};

TEST(Kits, EachKitSendsItsMessageOnceAndIsUsedUpOutsideTheScoreMode) {
  const struct {
    const char* kind;
    KitMaker make;
    const char* message;
    double amount;
  } cases[] = {
      {"HealthKit", &AddKit<HealthKit>, "Heal", 20},
      {"AmmoKit", &AddKit<AmmoKit>, "Resupply", 10},
  };
  for (const auto& c : cases) {
    KitScene s(c.make, false);
    EXPECT_EQ(s.kit->Player.Get(), s.cam) << c.kind;
    EXPECT_EQ(s.kit->PlayerCode.Get(), s.player) << c.kind;
    s.kit->OnTriggerEnter(*s.bodyCollider);
    EXPECT_EQ(s.player->Count(c.message), 1) << c.kind;
    EXPECT_EQ(s.player->Sum(c.message), c.amount) << c.kind;
    // The kit is marked destroyed at once but can still be found by name until the frame ends,
    // which is why the two checks stand on either side of a step.
    EXPECT_TRUE(s.kitObject->IsDestroyed()) << c.kind;
    s.fx.Step(1);
    EXPECT_EQ(FindByName("Kit"), nullptr) << c.kind << ": removed at the end of the frame";
  }
}

TEST(Kits, OnlyTheLivingPlayersBodyTakesAKit) {
  // The name must match as a whole and in case: a lower-case spelling or a " (1)" suffix is
  // refused just as "Dead" is.
  for (const char* name : {"Dead", "Ad", "fpscontroller", "FPSController (1)"}) {
    KitScene s(&AddKit<HealthKit>, false);
    s.body->SetName(name);
    s.kit->OnTriggerEnter(*s.bodyCollider);
    EXPECT_TRUE(s.player->received.empty()) << name;
    EXPECT_FALSE(s.kitObject->IsDestroyed()) << name;
  }
}

TEST(Kits, InTheScoreModeAKitHidesForItsTimeAndComesBack) {
  const struct {
    const char* kind;
    KitMaker make;
    const char* message;
    double hidden;  // seconds of game time
  } cases[] = {
      {"HealthKit", &AddKit<HealthKit>, "Heal", 60},
      {"AmmoKit", &AddKit<AmmoKit>, "Resupply", 85},
  };
  for (const auto& c : cases) {
    KitScene s(c.make, true);
    // These pointers stay usable through the test because a kit in the score mode is switched off,
    // not destroyed.
    auto* renderer = s.kitObject->GetComponent<MeshRenderer>();
    auto* trigger = s.kitObject->GetComponent<BoxCollider>();
    s.kit->OnTriggerEnter(*s.bodyCollider);
    EXPECT_TRUE(s.kit->wait) << c.kind;
    EXPECT_FALSE(renderer->Enabled());
    EXPECT_FALSE(trigger->Enabled());
    EXPECT_FALSE(s.kitObject->IsDestroyed());
    s.kit->OnTriggerEnter(*s.bodyCollider);
    EXPECT_EQ(s.player->Count(c.message), 1) << c.kind << ": a hidden kit gives nothing";

    // Game time stands still while paused: the kit stays hidden.
    Time::SetTimeScale(0);
    // For the health kit this is 65 s of stepping at time scale 0, longer than its 60 s, so a
    // timer on real time would bring it back here.
    s.fx.StepSeconds(c.hidden + 5);
    EXPECT_TRUE(s.kit->wait) << c.kind;
    Time::SetTimeScale(1);
    // The two steps bracket the return by half a second: 59.5 s and then 60.5 s for health, 84.5 s
    // and 85.5 s for ammunition.
    s.fx.StepSeconds(c.hidden - 0.5);
    EXPECT_TRUE(s.kit->wait) << c.kind;
    s.fx.StepSeconds(1);
    EXPECT_FALSE(s.kit->wait) << c.kind;
    EXPECT_TRUE(renderer->Enabled());
    EXPECT_TRUE(trigger->Enabled());
    s.kit->OnTriggerEnter(*s.bodyCollider);
    EXPECT_EQ(s.player->Count(c.message), 2) << c.kind;
  }
}

TEST(Kits, AKitTurnsToFaceTheCamera) {
  KitScene s(&AddKit<AmmoKit>, false);
  // The kit stands at (2, 1, 0), so a camera at z 10 lies straight along +z and one at x -8
  // straight along -x. Equal heights keep the direction level.
  s.cam->SetPosition({2, 1, 10});
  s.fx.Step(1);
  EXPECT_NEAR(s.kitObject->Forward().z, 1.f, 1e-4);
  s.cam->SetPosition({-8, 1, 0});
  s.fx.Step(1);
  EXPECT_NEAR(s.kitObject->Forward().x, -1.f, 1e-4);
}

TEST(Kits, AHealthKitAtFullHealthIsUsedUpAndOnlyPlaysTheSound) {
  test::PlayerRig rig;
  SceneObject* kitObject = rig.fx->Object("Kit", nullptr, {0, 1, 3});
  auto* kit = rig.fx->Add<HealthKit>(kitObject);
  Collider* bodyCollider = rig.fx->Add<CapsuleCollider>(rig.body);
  rig.Step(1);
  kit->OnTriggerEnter(*bodyCollider);
  // The 20 points must not lift HP above 100, and the kit is spent all the same.
  EXPECT_EQ(rig.ca->HP, 100);
  EXPECT_EQ(rig.Played("health"), 1);
  EXPECT_TRUE(kitObject->IsDestroyed());
}

TEST(Kits, AKitWithoutAPlayerScriptOrItsOwnPartsSendsNothingAndKeepsGoing) {
  // There is no camera, no player script, and no renderer or collider on the kit, so hiding and
  // showing it must cope with absent parts.
  test::Fixture fx;
  SceneObject* body = fx.Object("FPSController");
  Collider* bodyCollider = fx.Add<CapsuleCollider>(body);
  SceneObject* kitObject = fx.Object("Kit");
  auto* kit = fx.Add<HealthKit>(kitObject);
  kit->isScoreMode = true;
  fx.Step(2);
  kit->OnTriggerEnter(*bodyCollider);
  // One second more than the 60 s wait, so the kit's return also runs without its parts.
  fx.StepSeconds(61);
  EXPECT_FALSE(kit->wait);
  EXPECT_EQ(fx.LogCount("Error"), 0);
}

TEST(Kits, WalkingIntoAKitPicksItUp) {
  test::PlayerRig rig;
  rig.ca->HP = 50;
  // The rig turns gravity off; here the walker needs it and a floor. The floor's top is at y 0 and
  // it spans z -25 to -15, under both the body at -20 and the kit at -17.
  rig.walker->gravity = 20;
  SceneObject* floor = rig.fx->Object("Floor", nullptr, {0, -0.5f, -20});
  rig.fx->Add<BoxCollider>(floor)->SetSize({10, 1, 10});
  rig.fx->Add<CapsuleCollider>(rig.body);
  SceneObject* kitObject = rig.fx->Object("HealthKit", nullptr, {0, 1, -17});
  rig.fx->Add<BoxCollider>(kitObject)->SetTrigger(true);
  rig.fx->Add<HealthKit>(kitObject);
  rig.fx->Input().SetAxis("Vertical", 1);
  rig.StepSeconds(2);
  EXPECT_EQ(rig.ca->HP, 70);
  EXPECT_EQ(FindByName("HealthKit"), nullptr);
}

// --- gun case --------------------------------------------------------------------------------

TEST(GunCase, OpensOnceSnapsTheLidAndArmsThePlayer) {
  test::PlayerRig rig;
  rig.ca->Starting = true;
  SettingsStore::SetInt("OldFashion", 1);
  SceneObject* caseObject = rig.fx->Object("GunCase");
  SceneObject* lid = rig.fx->Object("Lid", caseObject, {0, 0.3f, -0.2f});
  // The lid starts shifted and tilted so that the snap to zero position and no rotation can be
  // seen.
  lid->SetLocalEulerAngles({-70, 0, 0});
  auto* gunCase = rig.fx->Add<GunCase>(caseObject);
  gunCase->Lid = lid;
  gunCase->PlayerCode = rig.ca;
  rig.Step(1);

  InvokeOperation(*gunCase, "ACTION");
  EXPECT_TRUE(gunCase->opened);
  EXPECT_NEAR(glm::length(lid->LocalPosition()), 0.f, 1e-6);
  // Quat takes w first, so this is the identity. The difference is taken by component, so the
  // equal rotation with all signs flipped would fail.
  EXPECT_NEAR(glm::length(lid->LocalRotation() - Quat(1, 0, 0, 0)), 0.f, 1e-5);
  EXPECT_TRUE(rig.ca->HasGun);
  EXPECT_EQ(rig.ca->ammo, 10);
  EXPECT_EQ(rig.ca->AmmoInventory, 0);

  // Time passes between the two uses, so it is the opened case that refuses the second one, not an
  // action still under way.
  rig.StepSeconds(5);
  InvokeOperation(*gunCase, "ACTION");
  rig.Step(1);
  EXPECT_EQ(rig.ca->AmmoInventory, 0) << "a second use gives nothing";
  EXPECT_EQ(rig.hands->TriggerCount("GunReload"), 1);
}

TEST(GunCase, AnEmptyPlayerReferenceSendsNothing) {
  test::Fixture fx;
  auto* gunCase = fx.Add<GunCase>(fx.Object("GunCase"));
  fx.Step(1);
  // The case still counts as opened when there is nobody to arm.
  gunCase->ACTION();
  EXPECT_TRUE(gunCase->opened);
  EXPECT_EQ(fx.LogCount("Error"), 0);
}

}  // namespace
}  // namespace zk
