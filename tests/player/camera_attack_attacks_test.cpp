// The player's attacks: punches, power punches and shots reaching what they strike, the hole
// marks, the ray below the player and the forced reload after the last bullet. These need rays
// against the scene's colliders.
#include <gtest/gtest.h>

#include "player/pause_menu.h"
#include "tests/player/player_rig.h"

namespace zk {
namespace {

using test::MessageRecorder;
using test::PlayerRig;

// Checks the three attacks from the button press to their effect: damage sent to the struck
// object, the hole mark left, ammunition used and the busy time after. A test usually builds a
// rig, places a target in front of the camera with a recorder for the messages it gets, lets Ready
// choose the weapon and press the button, and then steps frames. The press is noticed in the step
// after Ready. A shot strikes in that same frame, while punches strike only after a wind-up, so
// the number of steps matters. Later tests cover the ray below the player, the player's own body
// and the pause.
enum class Attack { Punch, PowerPunch, Shot };

// The plain punch and the shot share one button; whether the player holds the gun decides which of
// them happens, so Ready has to settle that before the press.
const char* Button(Attack a) { return a == Attack::PowerPunch ? "PowerPunch" : "Shoot"; }

// Unarmed for punches, armed for the shot; then the attack's button goes down once.
void Ready(PlayerRig& rig, Attack a) {
  // Set before the first step, because that frame sets up the unarmed start.
  if (a != Attack::Shot) rig.ca->Starting = true;
  // An unarmed player asks for a trophy while this key is 0; storing 1 keeps that out of the
  // attack tests.
  SettingsStore::SetInt("OldFashion", 1);
  rig.Step(1);
  rig.fx->Input().Press(Button(a));
}

// The plain punch strikes 19 frames after its button frame: 18 frames make 0.3 s at 60 frames a
// second, and one more brings the strike. The power punch's 61 is likewise 60 and one.
TEST(CameraAttackAttacks, EachAttackSendsItsDamageToTheStruckObjectAfterItsWindUp) {
  const struct {
    Attack attack;
    double damage;
    int windUpFrames;  // frames after the button frame until the strike: the wind-up ends after
                       // the frame's hooks, and the strike comes in the next frame's
    float reach;       // units
    const char* trigger;
  } cases[] = {
      {Attack::Punch, 10, 19, 1.5f, "HandPunch"},
      {Attack::PowerPunch, 25, 61, 2.f, "HandPowerPunch"},
      {Attack::Shot, 50, 0, 50.f, "GunShoot"},
  };
  for (const auto& c : cases) {
    // The two distances lie on either side of the reach: for the plain punch with reach 1.5 they
    // are 1.2 and 1.8.
    for (float distance : {c.reach - 0.3f, c.reach + 0.3f}) {
      // A new rig for each distance, since the last attack leaves the player busy and may have
      // used a bullet.
      PlayerRig rig;
      SceneObject* target = rig.Target("Dummy", distance, 0.2f);
      auto* rec = rig.fx->Add<MessageRecorder>(target);
      Ready(rig, c.attack);
      rig.Step(1);
      // The animation starts on the button frame even when the target is out of reach.
      EXPECT_EQ(rig.hands->TriggerCount(c.trigger), 1);
      rig.fx->Input().Release(Button(c.attack));
      // The shot has no wind-up and has struck already; without this test it would ask for a step
      // of -1 frames.
      if (c.windUpFrames > 0) {
        // Stopping one frame short pins the exact frame: for the plain punch 18 steps give no hit,
        // and the 19th does.
        rig.Step(c.windUpFrames - 1);
        EXPECT_EQ(rec->Count("Hit"), 0) << c.trigger << ": still winding up";
        rig.Step(1);
      }
      const bool inReach = distance < c.reach;
      EXPECT_EQ(rec->Count("Hit"), inReach ? 1 : 0) << c.trigger << " at " << distance;
      if (inReach) {
        EXPECT_EQ(rec->Sum("Hit"), c.damage) << c.trigger;
      }
      EXPECT_EQ(rig.Marks().size(), inReach ? 1u : 0u) << c.trigger;
      EXPECT_TRUE(rig.ca->Waiting) << c.trigger << ": busy after the strike, struck or not";
    }
  }
}

TEST(CameraAttackAttacks, AShotUsesABulletOnlyWhenItStrikes) {
  for (bool struck : {true, false}) {
    PlayerRig rig;
    if (struck) rig.fx->Add<MessageRecorder>(rig.Target("Wall", 10));
    Ready(rig, Attack::Shot);
    rig.Step(1);
    EXPECT_EQ(rig.ca->ammo, struck ? 9 : 10);
    EXPECT_EQ(rig.IconsShown(), struck ? 9 : 10);
    // The tenth icon, index 9, must go dark after a strike. On a miss the condition is false
    // anyway, so this line checks nothing there.
    EXPECT_FALSE(rig.icons[9]->ActiveSelf() && struck);
    EXPECT_EQ(rig.Played("shoot"), 1) << "sound and pause also on a miss";
    EXPECT_TRUE(rig.ca->Waiting);
    // The checks at 0.45 s and 0.55 s enclose the pause of 0.5 s.
    rig.StepSeconds(0.45);
    EXPECT_TRUE(rig.ca->Waiting);
    rig.StepSeconds(0.1);
    EXPECT_FALSE(rig.ca->Waiting) << "0.5 s";
  }
}

TEST(CameraAttackAttacks, EndlessAmmunitionKeepsTheMagazine) {
  PlayerRig rig;
  auto* endless = rig.fx->Add<Toggle>(rig.fx->Object("EndlessAmmo"));
  endless->isOn = true;
  rig.ca->EndlessAmmo = endless;
  auto* rec = rig.fx->Add<MessageRecorder>(rig.Target("Wall", 5));
  Ready(rig, Attack::Shot);
  rig.Step(1);
  EXPECT_EQ(rig.ca->ammo, 10);
  EXPECT_EQ(rig.IconsShown(), 10);
  EXPECT_EQ(rec->Sum("Hit"), 50);
}

// The last round leaves the magazine at 0 and the reload follows at once: a reserve of 5 gives 5
// rounds, a reserve of 25 fills the magazine to 10. With no reserve there is no reload and the gun
// leaves the hands.
TEST(CameraAttackAttacks, TheLastBulletWithReserveLeftStartsTheForcedReloadInTheSameFrame) {
  const struct {
    int reserve;
    bool armedAfter;
    int ammoAfter;
  } cases[] = {{5, true, 5}, {25, true, 10}, {0, false, 0}};
  for (const auto& c : cases) {
    PlayerRig rig;
    rig.Target("Wall", 5);
    Ready(rig, Attack::Shot);
    // Set after Ready's own step and before the next one, in which the shot is fired, so that this
    // shot takes the last round.
    rig.ca->ammo = 1;
    rig.ca->AmmoInventory = c.reserve;
    rig.Step(1);
    EXPECT_EQ(rig.ca->HasGun, c.armedAfter) << c.reserve;
    EXPECT_EQ(rig.ca->ammo, c.ammoAfter) << c.reserve;
    EXPECT_EQ(rig.ca->ForceReload, c.armedAfter) << c.reserve;
    EXPECT_EQ(rig.hands->TriggerCount("GunReload"), c.armedAfter ? 1 : 0);
    EXPECT_EQ(rig.IconsShown(), c.ammoAfter);
    EXPECT_EQ(rig.hands->GetBool("HasGun"), c.armedAfter);
  }
}

// DoTheRest1 marks the plain punch as winding up and DoTheRest the power punch. The end of the
// first wind-up releases both, so the power punch lands well before its own 61 frames are over.
TEST(CameraAttackAttacks, PlainAndPowerPunchWoundUpTogetherBothStrikeWhenTheFirstWindUpEnds) {
  PlayerRig rig;
  auto* rec = rig.fx->Add<MessageRecorder>(rig.Target("Dummy", 1.f, 0.2f));
  Ready(rig, Attack::Punch);
  rig.Step(1);
  rig.fx->Input().Release("Shoot");
  rig.Step(2);
  rig.fx->Input().Press("PowerPunch");
  rig.Step(1);
  ASSERT_TRUE(rig.ca->DoTheRest1);
  ASSERT_TRUE(rig.ca->DoTheRest);
  int frames = 0;
  // The limit of 120 frames turns a strike that never comes into a failed check instead of an
  // endless loop.
  while (rec->received.empty() && frames < 120) {
    rig.Step(1);
    ++frames;
  }
  ASSERT_EQ(rec->received.size(), 2u) << "both punches strike on one frame";
  EXPECT_EQ(rec->received[0].value, 10);
  EXPECT_EQ(rec->received[1].value, 25);
  // The plain punch strikes 19 frames after its button frame, and 3 of those have passed before
  // counting starts, so about 16 are left.
  EXPECT_LT(frames, 20) << "at the end of the plain punch's 0.3 s wind-up";
  // The unarmed start gives 20 health, and 20 - 1 = 19.
  EXPECT_EQ(rig.ca->HP, 19) << "the landed power punch costs 1 health";
  // By the end of this second the power punch's own wind-up would have run out too, so a second
  // strike from it would show in the count.
  rig.StepSeconds(1);
  EXPECT_EQ(rec->received.size(), 2u);
}

TEST(CameraAttackAttacks, ALandedPowerPunchAtOneHealthKillsInTheSameFrame) {
  PlayerRig rig;
  rig.Target("Wall", 1.f);
  Ready(rig, Attack::PowerPunch);
  rig.Step(1);
  // Written after the first frames, because the unarmed start sets health to 20. The punch's cost
  // of 1 then brings it to exactly 0.
  rig.ca->HP = 1;
  rig.fx->Input().Release("PowerPunch");
  while (rig.ca->DoTheRest) rig.Step(1);
  // The text is written earlier in the frame than the strike, so it still holds the health from
  // before the cost.
  EXPECT_EQ(rig.hpText->text, "Health:1%") << "shown before the strike of that frame";
  EXPECT_TRUE(rig.ca->Dead);
  EXPECT_EQ(rig.cam->Name(), "Dead");
}

TEST(CameraAttackAttacks, DeathBlocksNewAttacksButAWindUpStillStrikes) {
  PlayerRig rig;
  auto* rec = rig.fx->Add<MessageRecorder>(rig.Target("Dummy", 1.f, 0.2f));
  Ready(rig, Attack::Punch);
  rig.Step(1);
  rig.fx->Input().Release("Shoot");
  // Sent while the punch is still winding up. Death must stop new attacks without cancelling the
  // one under way.
  rig.Send("Hit", 500);
  rig.StepSeconds(0.5);
  EXPECT_TRUE(rig.ca->Dead);
  EXPECT_EQ(rec->Sum("Hit"), 10);
  // Two seconds let any busy time from the first punch run out, so that only death can be what
  // blocks the next press.
  rig.StepSeconds(2);
  rig.fx->Input().Press("Shoot");
  rig.StepSeconds(1);
  EXPECT_EQ(rig.hands->TriggerCount("HandPunch"), 1);
  EXPECT_EQ(rec->Count("Hit"), 1);
}

// The name test is case-sensitive and depends on the attack. A punch attaches its mark to
// "CellBot" but not to "Cellbot", a shot does the reverse, and a power punch attaches to neither.
// In this table attached marks are 0.3 in size, or 0.5 from a power punch, and marks left in the
// scene are 0.7.
TEST(CameraAttackAttacks, HoleMarksFollowTheNameOfTheStruckBody) {
  const struct {
    Attack attack;
    const char* name;
    bool marked;
    bool attached;
    float scale;
  } cases[] = {
      {Attack::Punch, "Wall NOTRACE", false, false, 0},
      {Attack::Shot, "NOTRACE", false, false, 0},
      {Attack::PowerPunch, "Glass NOTRACE", false, false, 0},
      {Attack::Punch, "Crate MOVABLE", true, true, 0.3f},
      {Attack::Shot, "Crate MOVABLE", true, true, 0.3f},
      {Attack::PowerPunch, "Crate MOVABLE", true, true, 0.5f},
      {Attack::Punch, "CellBot", true, true, 0.3f},
      {Attack::Shot, "CellBot", true, false, 0.7f},
      {Attack::PowerPunch, "CellBot", true, false, 0.7f},
      {Attack::Punch, "Cellbot", true, false, 0.7f},
      {Attack::Shot, "Cellbot", true, true, 0.3f},
      {Attack::PowerPunch, "Cellbot", true, false, 0.7f},
      {Attack::Punch, "Wall", true, false, 0.7f},
  };
  for (const auto& c : cases) {
    PlayerRig rig;
    SceneObject* target = rig.Target(c.name, 1.f);
    auto* rec = rig.fx->Add<MessageRecorder>(target);
    Ready(rig, c.attack);
    rig.Step(1);
    rig.fx->Input().Release(Button(c.attack));
    // 1.2 s outlasts the longest wind-up, the power punch's 61 frames, so one wait serves all
    // three attacks.
    rig.StepSeconds(1.2);
    EXPECT_EQ(rec->Count("Hit"), 1) << c.name << ": a mark or not, the hit arrives";
    auto marks = rig.Marks();
    ASSERT_EQ(marks.size(), c.marked ? 1u : 0u) << c.name;
    // Without a mark there is no marks[0] to look at.
    if (!c.marked) continue;
    SceneObject* mark = marks[0];
    EXPECT_EQ(mark, rig.ca->HolePrefabTemp.Get());
    EXPECT_EQ(mark->Parent(), c.attached ? target : nullptr) << c.name;
    EXPECT_NEAR(mark->LocalScale().x, c.scale, 1e-5) << c.name;
    // The target is centred at distance 1 and the mark lies at 0.75, on the face towards the
    // player and not at the centre.
    EXPECT_NEAR(mark->Position().z, 0.75f, 1e-3) << "at the hit point";
    EXPECT_NEAR(mark->Forward().z, -1.f, 1e-3) << "facing along the surface normal";
    if (c.attached) {
      target->SetPosition({3, 1.6f, 1});
      EXPECT_NEAR(mark->Position().x, 3.f, 1e-3) << "moves with the body";
    }
  }
}

// The collider sits on a child while the rigid body is on its parent. "Arm" has no MOVABLE in its
// name, so the mark can only attach if the body's name is tested; the damage still goes to the arm
// alone.
TEST(CameraAttackAttacks, TheMarkTestsTheBodysNameAndTheHitGoesToTheStruckCollidersObject) {
  PlayerRig rig;
  SceneObject* robot = rig.fx->Object("Robot MOVABLE", nullptr, {0, 1.6f, 1});
  // A kinematic body is not moved by gravity, so the arm stays in the line of fire.
  rig.fx->Add<RigidBody>(robot)->SetKinematic(true);
  SceneObject* arm = rig.fx->Object("Arm", robot);
  rig.fx->Add<BoxCollider>(arm)->SetSize(Vec3(0.5f));
  auto* armRec = rig.fx->Add<MessageRecorder>(arm);
  auto* robotRec = rig.fx->Add<MessageRecorder>(robot);
  Ready(rig, Attack::Shot);
  rig.Step(1);
  EXPECT_EQ(armRec->Sum("Hit"), 50);
  EXPECT_EQ(robotRec->Count("Hit"), 0);
  ASSERT_EQ(rig.Marks().size(), 1u);
  EXPECT_EQ(rig.Marks()[0]->Parent(), robot);
  EXPECT_EQ(rig.ca->HitCode.Get(), armRec);
}

// With no script on the target there is nobody to receive the hit. The bullet and the mark are
// still spent, HitCode stays empty and no error is logged.
TEST(CameraAttackAttacks, StrikingAnObjectWithoutSwitchableComponentsSendsNothing) {
  PlayerRig rig;
  rig.Target("Rock", 5);
  Ready(rig, Attack::Shot);
  rig.Step(1);
  EXPECT_EQ(rig.ca->ammo, 9);
  EXPECT_EQ(rig.Marks().size(), 1u);
  EXPECT_FALSE(rig.ca->HitCode);
  EXPECT_EQ(rig.fx->LogCount("Error"), 0);
}

// The message goes out once per frame, so 5 steps over a platform that has a script give 5. A
// plain floor gets none, and a platform without a script is passed over quietly. Only when the ray
// finds nothing does the prompt hide, also once per frame.
TEST(CameraAttackAttacks, TheRayBelowSendsWalkingToPlatformsAndHidesThePromptOverNothing) {
  const struct {
    const char* floorName;
    bool withScript;
    int walking;
    bool hides;
  } cases[] = {
      {nullptr, false, 0, true},
      {"Floor", true, 0, false},
      {"Quirbo Platform 3", true, 5, false},
      {"Quirbo Platform 4", false, 0, false},
  };
  for (const auto& c : cases) {
    PlayerRig rig;
    MessageRecorder* rec = nullptr;
    if (c.floorName) {
      SceneObject* floor = rig.fx->Object(c.floorName, nullptr, {0, 0, 0});
      rig.fx->Add<BoxCollider>(floor)->SetSize({4, 0.2f, 4});
      if (c.withScript) rec = rig.fx->Add<MessageRecorder>(floor);
    }
    rig.Step(5);
    if (rec) {
      EXPECT_EQ(rec->Count("Walking"), c.walking) << c.floorName;
    }
    EXPECT_EQ(rig.pickAnimator->TriggerCount("Hide"), c.hides ? 5 : 0);
    EXPECT_EQ(rig.ca->RayHitCode.Get(), c.withScript ? static_cast<Script*>(rec) : nullptr);
    // The counts below start from 0 hides, but the case without a floor already has 5.
    if (!c.floorName) continue;
    rig.Send("Hit", 100);
    rig.Step(1);
    // Counted after the frame in which the player dies, so the check covers only the frames that
    // follow.
    const int walkingAtDeath = rec ? rec->Count("Walking") : 0;
    rig.Step(3);
    // These 3 come from the three frames after death; the frame of dying adds none.
    EXPECT_EQ(rig.pickAnimator->TriggerCount("Hide"), 3) << "dead: the prompt hides, nothing walks";
    if (rec) {
      EXPECT_EQ(rec->Count("Walking"), walkingAtDeath);
    }
  }
}


// The whole player as the scenes build it: the camera is a child of the walking body, inside its
// capsule, where every ray of the player starts. A ray that starts inside a collider strikes it at
// distance 0, so the body lies on the "Ignore Raycast" layer, which the ray below leaves out and
// no attack's layers include.
TEST(CameraAttackAttacks, ThePlayerStandingOnAPlatformSendsItWalkingFromInsideItsBody) {
  test::Fixture fx;
  // The camera stands at 1 + 0.6 = 1.6, inside a capsule reaching from 0.1 to 1.9. The platform's
  // top is at 0, and the near face of "Ad" is at 1.2 - 0.1 = 1.1, within the plain punch's reach
  // of 1.5.
  fx.Build(nlohmann::json::parse(R"({"objects": [
    {"name": "Quirbo Platform", "position": [0, -0.5, 0], "components": [
      {"type": "BoxCollider", "size": [10, 1, 10]}, {"type": "MessageRecorder"}]},
    {"name": "Ad", "position": [0, 1.6, 1.2], "components": [
      {"type": "BoxCollider", "size": [1, 1, 0.2]}, {"type": "MessageRecorder"}]},
    {"name": "FPSController", "tag": "Player", "layer": "Ignore Raycast", "position": [0, 1, 0], "components": [
      {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8},
      {"type": "FirstPersonController"}],
     "children": [{"name": "FirstPersonCharacter", "tag": "MainCamera", "position": [0, 0.6, 0], "components": [
      {"type": "CameraAttack", "Player": "FPSController", "Starting": true, "Shootables": ["Default", "Enemy"]},
      {"type": "AudioSource"}]}]}]})"));
  SettingsStore::SetInt("OldFashion", 1);
  fx.Step(30);
  auto* floor = FindByName("Quirbo Platform")->GetComponent<MessageRecorder>();
  // 30 frames are stepped and one is allowed to pass without a message.
  EXPECT_GE(floor->Count("Walking"), 29) << "the ray below passes through the player's own body";
  fx.Input().Press("Shoot");
  fx.StepSeconds(0.5);
  EXPECT_EQ(FindByName("Ad")->GetComponent<MessageRecorder>()->Sum("Hit"), 10)
      << "the punch passes through the player's own body";
}


// A mark on something that walks (an ad, a creature) goes with it and goes away with it.
TEST(CameraAttackAttacks, AMarkOnAWalkingEnemyGoesWithItAndIsGoneWhenItDies) {
  for (Attack attack : {Attack::Punch, Attack::PowerPunch, Attack::Shot}) {
    PlayerRig rig;
    SceneObject* ad = rig.fx->Object("Ad_Net_1", nullptr, {0, 0, 1});
    // Neither name asks for an attached mark; the agent on the parent is what sets this target
    // apart from a wall.
    rig.fx->Add<NavAgent>(ad);
    SceneObject* part = rig.fx->Object("CloseButton", ad, {0, 1.6f, 0});
    rig.fx->Add<BoxCollider>(part)->SetSize(Vec3(0.5f));
    rig.fx->Add<MessageRecorder>(part);
    Ready(rig, attack);
    rig.Step(1);
    rig.fx->Input().Release(Button(attack));
    rig.StepSeconds(1.2);
    auto marks = rig.Marks();
    ASSERT_EQ(marks.size(), 1u) << Button(attack);
    EXPECT_EQ(marks[0]->Parent(), part) << Button(attack);
    EXPECT_NEAR(marks[0]->LossyScale().x, 0.7f, 1e-4)
        << "it keeps the size of a mark on a wall";
    // Only the parent is moved. The mark hangs on the struck part below it, so it has to follow
    // through two levels.
    ad->SetPosition({2, 0, 3});
    EXPECT_NEAR(marks[0]->Position().x, 2.f, 1e-3) << "it walks with the ad";
    Destroy(ad);
    // The step lets the destruction take effect before the marks are counted.
    rig.Step(1);
    EXPECT_TRUE(rig.Marks().empty()) << "no mark left hanging where the ad stood";
  }
}

// Nothing the player presses while the game is paused lands later: the shot, the punch and the
// power punch neither start nor wait to strike on resume.
TEST(CameraAttackAttacks, NoAttackStartsWhileTheGameIsPaused) {
  for (Attack attack : {Attack::Punch, Attack::PowerPunch, Attack::Shot}) {
    PlayerRig rig;
    auto* rec = rig.fx->Add<MessageRecorder>(rig.Target("Dummy", 1.f, 0.2f));
    auto* pause = rig.fx->Add<PauseMenu>(rig.fx->Object("PauseMenu"));
    pause->Player = rig.body;
    // Ready is not used here because it would press the attack button before the pause; only its
    // settings are repeated.
    if (attack != Attack::Shot) rig.ca->Starting = true;
    SettingsStore::SetInt("OldFashion", 1);
    rig.Step(1);
    // One frame down and one frame up, so code that listens for either edge sees it and the next
    // tap counts as a new press.
    auto tap = [&](const char* button) {
      rig.fx->Input().Press(button);
      rig.Step(1);
      rig.fx->Input().Release(button);
      rig.Step(1);
    };
    tap("Cancel");
    ASSERT_TRUE(pause->paused);
    tap(Button(attack));
    rig.fx->StepSeconds(1.2);  // past the pause's one-second lock, in real time
    tap("Cancel");
    ASSERT_FALSE(pause->paused);
    // Longer than the longest wind-up, so an attack that had been stored during the pause would
    // have landed by now.
    rig.StepSeconds(2);
    EXPECT_EQ(rec->Count("Hit"), 0) << Button(attack) << " pressed while paused";
    if (attack == Attack::Shot) {
      EXPECT_EQ(rig.ca->ammo, 10) << "no bullet used";
    }
    EXPECT_EQ(rig.hands->TriggerCount("HandPunch") + rig.hands->TriggerCount("HandPowerPunch") +
                  rig.hands->TriggerCount("GunShoot"),
              0)
        << Button(attack);
    // After the pause the same press works.
    tap(Button(attack));
    rig.StepSeconds(1.5);
    EXPECT_EQ(rec->Count("Hit"), 1) << Button(attack) << " after resuming";
  }
}

}  // namespace
}  // namespace zk
