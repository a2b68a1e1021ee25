// The boss: the waiting phase's rebuff and throw, the fight's chase, power-up and strike, hits,
// death and the way to the credits, and the player's body handed to physics and back.
#include "enemies/lybra.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/enemies/enemy_pen.h"

namespace zk {
namespace {

// The id a trophy request must carry to be counted as the rebuff's trophy, as opposed to any other
// trophy.
constexpr int kFckOffId = 109965;

// A floor, the player, a chase target, the boss's bar, line and last loading panel, the boss.
constexpr const char* kRoom = R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [120, 1, 120]}]},
      {"name": "FPSController", "tag": "Player", "position": [0, 0.1, 0], "components": [
        {"type": "FirstPersonController", "camera": "PlayerCamera"},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "RigidBody", "isKinematic": true}],
       "children": [
        {"name": "FreeCapsule", "components": [{"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0], "enabled": false}]},
        {"name": "PlayerCamera", "tag": "MainCamera", "position": [0, 1.6, 0], "components": [{"type": "MessageRecorder"}]}]},
      {"name": "Target", "tag": "AITarget"},
      {"name": "Bar", "components": [{"type": "Slider"}]},
      {"name": "Line", "components": [{"type": "Text"}]},
      {"name": "Loading", "active": false},
      {"name": "Libre", "components": [
        {"type": "AudioSource"}, {"type": "NavAgent", "speed": 3}, {"type": "RigidBody", "isKinematic": true},
        {"type": "BoxCollider", "center": [0, 1.5, 0], "size": [2, 3, 2]}, {"type": "Animator"},
        {"type": "Lybra", "HP": 500, "Damage": 25, "CoolDownTime": 2}],
       "children": [{"name": "Face"}, {"name": "Music", "components": [{"type": "AudioSource", "enabled": false}]}]}]})";

// The pen built from the room: a floor, the player (body with walker, walking capsule, kinematic
// rigid body, a free-body capsule on a child; camera with a recorder standing in for
// CameraAttack), a chase target and the boss with every part it expects.
struct BossRoom : test::EnemyPen {
  // Both pointers are filled in the constructor body, after the pen has built the room, and they
  // point at objects of the scene, which this struct does not own.
  Lybra* boss = nullptr;
  Animator* animator = nullptr;

  // The default 20 units keep the boss out of rebuff range, so only tests that pass a smaller
  // distance see a throw. No frame is stepped here, which lets a test change settings or positions
  // before the boss first runs.
  explicit BossRoom(Vec3 bossAt = {0, 0, 20})
      : EnemyPen({.withManager = false, .effects = {"HitFx", "DieFx", "ButtonDieFx", "ForceFx"}, .scene = kRoom}) {
    // The boss's death ends in a load of this scene, so the pen's assets need a small one under
    // that name.
    assets.Write("scenes/Credits(End).json", R"({"objects": [{"name": "TheEnd"}]})");
    SceneObject* libre = FindByName("Libre");
    libre->SetPosition(bossAt);
    boss = libre->GetComponent<Lybra>();
    animator = libre->GetComponent<Animator>();
    boss->HPSlider = FindByName("Bar")->GetComponent<Slider>();
    boss->HPText = FindByName("Line")->GetComponent<Text>();
    boss->Player = body;
    boss->PlayerRigid = body->GetComponent<RigidBody>();
    // The boss has two sound sources: this one on the Music child starts disabled and is switched
    // on by the fight, while MyAudioSource sits on the boss's own object.
    boss->MySource = FindByName("Music")->GetComponent<AudioSource>();
    boss->PlayerRigidCollider = FindByName("FreeCapsule")->GetComponent<CapsuleCollider>();
    boss->PlayerCharacterCollider = body->GetComponent<CapsuleCollider>();
    boss->PlayerCode = player;
    boss->PlayerController = body->GetComponent<FirstPersonController>();
    boss->Force = {"ForceFx"};
    boss->Target = target;
    boss->MyAudioSource = libre->GetComponent<AudioSource>();
    boss->HitPrefab = {"HitFx"};
    boss->DiePrefab = {"DieFx"};
    boss->ButtonDiePrefab = {"ButtonDieFx"};
    boss->MyAgent = libre->GetComponent<NavAgent>();
    boss->MyAnimator = animator;
    boss->UI = FindByName("Face");
    // The clips share a prefix within each list, so Plays("off") or Plays("hit") counts a sound
    // whichever of the four was picked.
    boss->BattleCry = {{"cry1"}, {"cry2"}, {"cry3"}, {"cry4"}};
    boss->HitSound = {{"hit1"}, {"hit2"}, {"hit3"}, {"hit4"}};
    boss->FckOff = {{"off1"}, {"off2"}, {"off3"}, {"off4"}};
    boss->LastLoadingPanel = FindByName("Loading");
  }

  // The player is handed over through four switches that must change together: walker off, rigid
  // body no longer kinematic, walking capsule off, free capsule on. A half-finished handover
  // satisfies neither this nor PlayerIsWalking, so tests check the state they want rather than the
  // absence of the other.
  bool PlayerIsFree() const {
    return !boss->PlayerController->Enabled() && !boss->PlayerRigid->IsKinematic() &&
           !boss->PlayerCharacterCollider->Enabled() && boss->PlayerRigidCollider->Enabled();
  }
  // The exact reverse of PlayerIsFree in all four switches; just one of the two capsules is
  // enabled in either state.
  bool PlayerIsWalking() const {
    return boss->PlayerController->Enabled() && boss->PlayerRigid->IsKinematic() &&
           boss->PlayerCharacterCollider->Enabled() && !boss->PlayerRigidCollider->Enabled();
  }
};

TEST(Lybra, APlayerKeptFarAwayIsNeverRebuffedOrThrown) {
  // The next test is rebuffed at 4 units, so 5.5 holds the limit between the two. The 12 seconds
  // exceed a whole rebuff, throw and recovery, which take about 5.
  BossRoom room({0, 0, 5.5f});
  room.fx.StepSeconds(12);
  EXPECT_FALSE(room.boss->FckedOff);
  EXPECT_EQ(room.Plays("off"), 0);
  EXPECT_EQ(room.player->Count("Hit"), 0);
  EXPECT_TRUE(room.PlayerIsWalking());
}

TEST(Lybra, TheRebuffThrowsThePlayerTwoSecondsLaterAndGivesItBackThreeSecondsAfterThat) {
  BossRoom room({0, 0, 4});
  room.fx.Step();
  EXPECT_TRUE(room.boss->FckedOff);
  EXPECT_EQ(room.Plays("off"), 1);
  // The throw may go to either side, so the two triggers are summed: exactly one of them must have
  // fired.
  EXPECT_EQ(room.animator->TriggerCount("StartForceLeft") + room.animator->TriggerCount("StartForceRight"), 1);
  room.fx.StepSeconds(1.9);
  EXPECT_EQ(room.player->Count("Hit"), 0) << "not during the spoken rebuff";
  // About 2.1 seconds after the rebuff began, just past its 2 second wait, so the throw has
  // happened once.
  room.fx.StepSeconds(0.2);
  ASSERT_EQ(room.player->Count("Hit"), 1);
  // The throw has its own damage of 20; the boss's Damage field is 25 in this room and counts for
  // contact instead.
  EXPECT_EQ(room.player->Sum("Hit"), 20);
  EXPECT_TRUE(room.PlayerIsFree());
  EXPECT_EQ(SettingsStore::GetInt("Thrown"), 1);
  EXPECT_TRUE(room.fx.Logged("Force Left") || room.fx.Logged("Force Right"));
  // The impulse hurls the body sideways and forward (+z): visibly, not a nudge.
  const Vec3 from = room.body->Position();
  room.fx.StepSeconds(0.5);
  EXPECT_GT(Distance(from, room.body->Position()), 2.0f);
  EXPECT_GT(room.body->Position().z, from.z);
  // With the half second before it, this makes 3.1 seconds since the throw was checked, past the 3
  // seconds the player spends in the hands of physics.
  room.fx.StepSeconds(2.6);
  EXPECT_TRUE(room.PlayerIsWalking());
  EXPECT_FALSE(room.boss->FckedOff);
  EXPECT_FALSE(room.boss->HittedPlayer);
  EXPECT_FALSE(room.boss->Animated);
  // Back on its feet: the walker stands it on the floor again.
  room.fx.StepSeconds(1);
  // The floor is 1 unit thick and centred at -0.5, so its top is at height 0, where the body's
  // origin belongs when standing.
  EXPECT_NEAR(room.body->Position().y, 0.0f, 0.1f);
}

TEST(Lybra, TheRebuffAfterTheFifthThrowEverUnlocksItsTrophyOnce) {
  BossRoom room({0, 0, 3});
  // Set before the first frame, so the first rebuff finds 4 on record and asks for nothing; the
  // throw that follows raises it to 5.
  SettingsStore::SetInt("Thrown", 4);  // counted across earlier runs
  room.fx.StepSeconds(2.1);            // rebuff (with 4 on record), then throw number 5
  EXPECT_EQ(SettingsStore::GetInt("Thrown"), 5);
  // Reaching five does not unlock the trophy by itself; the count is looked at by a rebuff, so the
  // request has to wait for the next one.
  EXPECT_EQ(room.fx.Service().Count("trophy"), 0);
  room.fx.StepSeconds(3.1);            // recovery: the player walks again, far away
  ASSERT_TRUE(room.PlayerIsWalking());
  // The throw carried the player off, so the boss is placed 3 units from where the body landed to
  // bring it back into range.
  room.boss->Object().SetPosition(room.body->Position() + Vec3(0, 0, 3));
  room.fx.StepSeconds(2.1);            // the next rebuff, and its end
  EXPECT_EQ(SettingsStore::GetInt("FckOff"), 1);
  int asked = 0;
  for (const auto& r : room.fx.Service().requests) asked += r.kind == "trophy" && r.id == kFckOffId;
  // Matching both kind and id, exactly one request may exist after the second rebuff.
  EXPECT_EQ(asked, 1);
}

TEST(Lybra, NothingHurtsTheBossBeforeTheFight) {
  BossRoom room;
  room.fx.Step();
  // Both kinds of hit are sent, since Hit2 also marks the close button, and that mark would later
  // change which death effect appears.
  SendNamedMessage(&room.boss->Object(), "Hit", 50);
  SendNamedMessage(&room.boss->Object(), "Hit2", 100);
  room.fx.Step();
  EXPECT_EQ(room.boss->HP, 500);
  EXPECT_EQ(room.Plays("hit"), 0);
  EXPECT_EQ(room.Live("HitFx") + room.Live("ButtonDieFx"), 0);
  // Had the early Hit2 been remembered, a later death by plain hits would show the close button's
  // effect.
  EXPECT_FALSE(room.boss->HitCloseButton);
  EXPECT_EQ(room.boss->HPText->text, "") << "no health line before the fight";
}

TEST(Lybra, OneFightCycleChasesLiftsStrikesAndGivesControlBack) {
  BossRoom room;
  room.fx.Step();
  SendNamedMessage(&room.boss->Object(), "FIGHT");
  // The animator's flag changes as the message arrives, while the music, the health line and the
  // chase are checked only after the next frame.
  EXPECT_TRUE(room.animator->GetBool("FightMode"));
  room.fx.Step();
  EXPECT_TRUE(room.boss->MySource->Enabled());
  // The line prints the raw HP with a percent sign, so full health reads 500%, while the slider
  // takes the share of full health and stands at 1.
  EXPECT_EQ(room.boss->HPText->text, "Libre's Health: 500%");
  EXPECT_FLOAT_EQ(room.boss->HPSlider->value, 1.0f);
  EXPECT_EQ(room.boss->MyAgent->Destination(), room.boss->Target->Position());
  EXPECT_FALSE(room.boss->Object().GetComponent<RigidBody>()->IsKinematic());
  // The cycle runs 4 seconds of chase, 2 of power-up and 4 of recovery. Each wait adds 0.05 so
  // that the check falls just after the change.
  room.fx.StepSeconds(4.05);  // the chase window closes: power-up
  EXPECT_TRUE(room.boss->ok);
  EXPECT_EQ(room.animator->TriggerCount("AirHitUp"), 1);
  // The player is lifted at the power-up, before any damage; the Hit only comes with the strike 2
  // seconds later.
  EXPECT_TRUE(room.PlayerIsFree());
  EXPECT_EQ(room.Live("ForceFx"), 1);
  EXPECT_EQ(room.player->Count("Hit"), 0);
  room.fx.StepSeconds(2.05);  // the strike
  ASSERT_EQ(room.player->Count("Hit"), 1);
  EXPECT_EQ(room.player->Sum("Hit"), 20);
  room.fx.StepSeconds(4.05);  // recovery
  EXPECT_TRUE(room.PlayerIsWalking());
  EXPECT_FALSE(room.boss->ok);
  // The recovery flows straight into another chase, with the agent moving again and no second
  // FIGHT message needed.
  EXPECT_TRUE(room.boss->WaitingForce) << "the next chase has begun";
  EXPECT_FALSE(room.boss->MyAgent->IsStopped());
}

// The fight's music comes on with the fight, and stays off for a player who switched music off.
TEST(Lybra, TheFightsMusicFollowsTheMenusMusicSwitch) {
  struct Case {
    int musicOff;
    bool playing;
  };
  for (const Case c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.musicOff);
    BossRoom room;
    // The switch is stored before the boss's first frame, so the test holds whether it is read at
    // the start or when the fight begins.
    SettingsStore::SetInt("MusicOFF", c.musicOff);
    room.fx.Step();
    EXPECT_FALSE(room.boss->MySource->Enabled()) << "silent while the army stands";
    SendNamedMessage(&room.boss->Object(), "FIGHT");
    // One second stays well inside the 4 second chase, so no power-up has changed anything yet.
    room.fx.StepSeconds(1);
    EXPECT_EQ(room.boss->MySource->Enabled(), c.playing);
    EXPECT_EQ(room.boss->HPText->text, "Libre's Health: 500%") << "the fight's display either way";
  }
}

TEST(Lybra, DeathByTheCloseButtonShowsItsEffectAndTheCreditsFollowFourSecondsLater) {
  for (bool closeButton : {false, true}) {
    SCOPED_TRACE(closeButton ? "close button" : "plain hits");
    BossRoom room;
    room.fx.Step();
    SendNamedMessage(&room.boss->Object(), "FIGHT");
    // Hit2 takes its 100 and marks the close button, and the mark persists: the killing blow below
    // is a plain Hit, yet the death shows the button's effect.
    if (closeButton) SendNamedMessage(&room.boss->Object(), "Hit2", 100);
    // Both ways remove 550 in total, 100 + 450 or 550 at once, so each ends at -50 and the same
    // health line fits both.
    SendNamedMessage(&room.boss->Object(), "Hit", closeButton ? 450 : 550);
    room.fx.Step();
    EXPECT_TRUE(room.boss->Dieded);
    EXPECT_EQ(room.animator->TriggerCount("Die"), 1);
    EXPECT_TRUE(room.boss->LastLoadingPanel->ActiveSelf());
    EXPECT_EQ(room.Live("DieFx"), closeButton ? 0 : 1);
    EXPECT_EQ(room.boss->HPText->text, "Libre's Health: -50%") << "the line shows the final value";
    SendNamedMessage(&room.boss->Object(), "Hit", 60);  // effects and health go on after death
    room.fx.Step();
    // Health is not held at 0 and keeps falling after death: -50 less 60 is -110.
    EXPECT_EQ(room.boss->HP, -110);
    EXPECT_EQ(room.Live("ButtonDieFx"), closeButton ? 2 : 0) << "one for the hit, one for the death";
    // The wait stops just short of 4 seconds after the death, so progress must not be stored yet;
    // the next 0.2 seconds cross that mark.
    room.fx.StepSeconds(3.9);
    EXPECT_NE(SettingsStore::GetInt("Progress"), 8);
    room.fx.StepSeconds(0.2);
    EXPECT_EQ(SettingsStore::GetInt("Progress"), 8);
    EXPECT_EQ(room.fx.World().SceneName(), "Credits(End)");
  }
}

TEST(Lybra, ContactSendsTheBossTowardTheOriginForItsCoolDown) {
  // At speed 3 the agent covers only about 6 units in the 2.1 seconds of this test, so from 30
  // away it cannot reach the player, and the hits counted come from the contacts made by hand.
  BossRoom room({0, 0, 30});
  room.fx.Step();
  SendNamedMessage(&room.boss->Object(), "FIGHT");
  room.fx.Step();
  // The contact is built by hand and passed straight to the boss, so the test does not depend on
  // physics bringing the two together.
  Collision touch;
  touch.object = room.body;
  room.boss->OnCollisionEnter(touch);
  EXPECT_EQ(room.player->Sum("Hit"), 25);
  EXPECT_TRUE(room.boss->Waiting);
  EXPECT_EQ(room.boss->MyAgent->Destination(), Vec3(0));
  room.boss->OnCollisionEnter(touch);  // not again during the cool-down
  EXPECT_EQ(room.player->Count("Hit"), 1);
  room.fx.StepSeconds(1);
  EXPECT_EQ(room.boss->MyAgent->Destination(), Vec3(0));
  // This brings the wait to 2.1 seconds, past the CoolDownTime of 2 set in the room, and the chase
  // of the target resumes.
  room.fx.StepSeconds(1.1);
  EXPECT_FALSE(room.boss->Waiting);
  EXPECT_EQ(room.boss->MyAgent->Destination(), room.boss->Target->Position());
}

TEST(Lybra, APlayerWhoDiesInTheAirIsLeftToThePhysicsAndTheBossStops) {
  BossRoom room({0, 0, 4});
  room.fx.StepSeconds(2.1);
  ASSERT_TRUE(room.PlayerIsFree());
  // Death is marked by renaming both the body and the camera to Dead, and it comes while the throw
  // still has the player.
  room.body->SetName("Dead");
  room.cam->SetName("Dead");
  // Four seconds go past the moment, 3 seconds after the throw, when a living player would have
  // been given control again.
  room.fx.StepSeconds(4);
  EXPECT_TRUE(room.boss->Playerded);
  EXPECT_TRUE(room.PlayerIsFree()) << "no control comes back to a dead player";
  EXPECT_TRUE(room.boss->MyAgent->IsStopped());
}

}  // namespace
}  // namespace zk
