// The story rooms' Scripts on small fixture scenes: the generic room controller, the tutorial
// room with its elevator and microphone, and the party door.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "levels/door2.h"
#include "levels/elevator.h"
#include "levels/general_level_controller.h"
#include "levels/handsfree.h"
#include "levels/room1.h"
#include "tests/support/fixture.h"
#include "vocabulary/trophies.h"

namespace zk {
namespace {

// Counts the service requests of kind "trophy" whose id is the one the table holds for the key, so
// a test can tell a trophy asked for once from one asked for again. The key must be one that
// trophies::Find knows, because the result is used without a check.
int TrophyRequests(test::Fixture& fx, const char* key) {
  const trophies::Trophy* t = trophies::Find(key);
  int n = 0;
  for (const auto& r : fx.Service().requests) n += r.kind == "trophy" && r.id == t->serviceId;
  return n;
}

// A generic room: the controller at the door, the player's body, music with three clips, and an
// ad container with `ads` children.
struct Room {
  // Hands out the raw pointers kept below, so they are of use only while this fixture lives.
  test::Fixture fx;
  SceneObject* body;
  CapsuleCollider* bodyCollider;
  SceneObject* manager;
  GeneralLevelController* c;
  Animator* door;
  AudioSource* doorSound;
  AudioSource* music;
  // Assigned only when withAds is true; a test that passes false must not read it.
  SceneObject* ads;

  // The music setting is stored before the controller is added, so it is already in place when the
  // controller starts. The player begins 10 units from the door, and the step at the end therefore
  // leaves the door shut.
  explicit Room(int adCount, bool withAds = true, int musicOff = 0) {
    SettingsStore::SetInt("MusicOFF", musicOff);
    body = fx.Object("FPSController", nullptr, {0, 1, 10});
    bodyCollider = fx.Add<CapsuleCollider>(body);
    manager = fx.Object("MANAGER", nullptr, {0, 1, 0});
    door = fx.Add<Animator>(fx.Object("Door", manager));
    doorSound = fx.Add<AudioSource>(&door->Object());
    doorSound->SetClip(ClipRef{"sounds/door.wav"});
    music = fx.Add<AudioSource>(fx.Object("Music", manager));
    music->SetLoop(true);
    c = fx.Add<GeneralLevelController>(manager);
    c->X = -20;
    // A scene that does not exist keeps the room alive after the exit, so a test can go on
    // stepping it and read what was stored.
    c->NextLevel = "NoSuchRoomForTests";
    c->NextLevelInt = 3;
    c->Player = body;
    c->MyAnimator = door;
    c->MyAudioSource = doorSound;
    c->MusicPlayer = music;
    // The fourth clip is a decoy: a draw over the whole list instead of the first three would
    // sooner or later play it.
    c->BGMusics = {ClipRef{"sounds/m0.wav"}, ClipRef{"sounds/m1.wav"}, ClipRef{"sounds/m2.wav"},
                   ClipRef{"sounds/never.wav"}};
    if (withAds) {
      ads = fx.Object("ADParent");
      for (int i = 0; i < adCount; ++i) fx.Object("Ad_" + std::to_string(i), ads);
      c->ADParent = ads;
    }
    // The first step comes after the fields are filled, since the controller needs its references
    // and its settings from its first frame on.
    fx.Step();
  }
  // Puts the player half a unit past the exit line at x = -20 and runs one frame. The player stays
  // there, so a second call gives the exit condition another frame in which it holds.
  void Exit() {
    body->SetPosition({-20.5f, 1, 0});
    fx.Step();
  }
};

TEST(GeneralLevelController, TheDoorOpensOnceWithinOneUnit) {
  Room r(3);
  EXPECT_FALSE(r.c->opened);
  // Player and controller share x = 0 and y = 1, so z alone is the distance between them: 1.01
  // here, 0.99 below.
  r.body->SetPosition({0, 1, 1.01f});
  r.fx.Step(5);
  EXPECT_EQ(r.door->TriggerCount("Open"), 0) << "1.01 units is not near enough";
  r.body->SetPosition({0, 1, 0.99f});
  r.fx.Step();
  EXPECT_TRUE(r.c->opened);
  EXPECT_EQ(r.door->TriggerCount("Open"), 1);
  EXPECT_EQ(r.fx.Audio().CountOf("sounds/door.wav"), 1);
  r.body->SetPosition({0, 1, 0});
  // Thirty more frames inside the range show that the opening is latched by a flag and not
  // repeated while the player stays near.
  r.fx.Step(30);
  EXPECT_EQ(r.door->TriggerCount("Open"), 1);
  EXPECT_EQ(r.fx.Audio().CountOf("sounds/door.wav"), 1);
}

TEST(GeneralLevelController, AnythingEnteringClosesTheDoorAndStartsOneOfTheFirstThreeTunes) {
  std::set<std::string> drawn;
  // Fixed seeds make the draws repeatable, and twelve of them are enough for all three tunes to
  // turn up. Each seed needs a new Room because the controller starts a tune only on the first
  // entry.
  for (unsigned long long seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    Room r(1);
    r.fx.World().Random().Seed(seed);
    Collider* ad = r.fx.Add<BoxCollider>(r.ads->Child(0));
    r.c->OnTriggerEnter(*ad);  // an ad, not the player: it counts all the same
    EXPECT_TRUE(r.c->done);
    EXPECT_EQ(r.door->TriggerCount("Close"), 1);
    // The player is still 10 units away, so the door has not opened and made its own sound; the
    // single play must be the tune.
    ASSERT_EQ(r.fx.Audio().plays.size(), 1u);
    const std::string clip = r.fx.Audio().plays.back().clip.path;
    EXPECT_TRUE(clip == "sounds/m0.wav" || clip == "sounds/m1.wav" || clip == "sounds/m2.wav") << clip;
    drawn.insert(clip);
    r.c->OnTriggerEnter(*r.bodyCollider);
    EXPECT_EQ(r.door->TriggerCount("Close"), 1);
    EXPECT_EQ(r.fx.Audio().plays.size(), 1u);
  }
  EXPECT_EQ(drawn.size(), 3u) << "each of the three tunes comes up";
}

TEST(GeneralLevelController, WithTheMusicSwitchedOffTheDoorClosesInSilence) {
  Room r(1, true, /*musicOff=*/1);
  EXPECT_FALSE(r.c->CanMusic);
  r.c->OnTriggerEnter(*r.bodyCollider);
  EXPECT_EQ(r.door->TriggerCount("Close"), 1);
  EXPECT_TRUE(r.fx.Audio().plays.empty());
}

TEST(GeneralLevelController, TheExitStoresProgressAndAsksForTheNextScene) {
  Room r(3);
  // The comparison is strict: x = -20 equals X and does nothing, while the -20.5 that Exit() uses
  // is past it.
  r.body->SetPosition({-20, 1, 0});  // on the line is not past it
  r.fx.Step();
  EXPECT_EQ(SettingsStore::GetInt("Progress"), 0);
  EXPECT_EQ(r.fx.World().PendingScene(), "");
  r.Exit();
  EXPECT_EQ(SettingsStore::GetInt("Progress"), 3);
  EXPECT_EQ(r.fx.World().PendingScene(), "NoSuchRoomForTests");
  // A missing next scene is a log line, and the room goes on.
  EXPECT_TRUE(r.fx.Logged("Scene \"NoSuchRoomForTests\" was not loaded"));
}

TEST(GeneralLevelController, TheRoomTrophiesCountTheAdsLeftAtTheExit) {
  // AsSeenOnTV needs a container with no children left, Ignored one with exactly 16. The 15 and 17
  // rows catch a comparison turned into "at least" or "at most", and the last row shows that a
  // missing container does not count as an empty one.
  const struct {
    int ads;
    bool container;
    bool asSeenOnTV, ignored;
  } cases[] = {
      {0, true, true, false}, {1, true, false, false}, {15, true, false, false},
      {16, true, false, true}, {17, true, false, false}, {0, false, false, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.ads) + (k.container ? " ads" : " without a container"));
    // Every case builds a new Room and depends on stored settings not carrying over: after the 16
    // ads store Ignored as 1, the 17 ads must still read 0.
    Room r(k.ads, k.container);
    r.Exit();
    r.Exit();  // the condition holding for a second frame sends nothing more
    EXPECT_EQ(SettingsStore::GetInt("AsSeenOnTV"), k.asSeenOnTV ? 1 : 0);
    EXPECT_EQ(SettingsStore::GetInt("Ignored"), k.ignored ? 1 : 0);
    EXPECT_EQ(TrophyRequests(r.fx, "AsSeenOnTV"), k.asSeenOnTV ? 1 : 0);
    EXPECT_EQ(TrophyRequests(r.fx, "Ignored"), k.ignored ? 1 : 0);
    EXPECT_EQ(SettingsStore::GetInt("Progress"), 3) << "the exit works with or without ads";
  }
}

TEST(GeneralLevelController, ThePlayersDeathStopsTheMusicForGood) {
  Room r(2);
  r.c->OnTriggerEnter(*r.bodyCollider);
  // Without this check the test could pass on music that had never started.
  ASSERT_TRUE(r.music->IsPlaying());
  // Death reaches the controller through the name of the player's object, so renaming the body is
  // all it takes here. A change to that name has to be made on both sides.
  r.body->SetName("Dead");
  r.fx.Step();
  EXPECT_FALSE(r.music->IsPlaying());
  r.music->Play();  // whatever starts it again, the next frame stops it
  r.fx.Step();
  EXPECT_FALSE(r.music->IsPlaying());
}

// --- the tutorial -------------------------------------------------------------------------------

struct Tutorial {
  test::Fixture fx;
  SceneObject* body;
  Room1* room;
  Text* text;
  Animator* textAnim;
  Animator* sequence;
  AudioSource* robotVoice;
  AudioSource* ambience;
  SceneObject* st;
  SceneObject* loading;
  SceneObject* cheat;

  // Builds the room in its opening state: the player at z = -10, seven units short of the exit
  // line, with the ambience disabled and ST, the loading panel and C inactive. Tests can then see
  // which of them the Script switches on. The cheat setting is stored first so that it is there
  // when Room1 starts.
  explicit Tutorial(int cheatMode = 0) {
    SettingsStore::SetInt("CM", cheatMode);
    body = fx.Object("FPSController", nullptr, {0, 1, -10});
    SceneObject* mgr = fx.Object("MANAGER");
    text = fx.Add<Text>(fx.Object("MainText"));
    textAnim = fx.Add<Animator>(&text->Object());
    sequence = fx.Add<Animator>(fx.Object("Sequence"));
    robotVoice = fx.Add<AudioSource>(fx.Object("RobotVoice"));
    ambience = fx.Add<AudioSource>(fx.Object("Ambience"));
    ambience->SetClip(ClipRef{"sounds/room.wav"});
    ambience->SetEnabled(false);
    st = fx.Object("ST");
    st->SetActive(false);
    loading = fx.Object("LoadingPanel");
    loading->SetActive(false);
    cheat = fx.Object("C");
    cheat->SetActive(false);
    room = fx.Add<Room1>(mgr);
    room->MainText = text;
    room->MainTextAnimator = textAnim;
    room->MyAnimator = sequence;
    room->CellbotAudio = robotVoice;
    room->Cellbot2 = ClipRef{"sounds/robot2.ogg"};
    room->Room = ambience;
    room->Player = body;
    room->ST = st;
    room->LoadingPanel = loading;
    room->C = cheat;
    fx.Step();
  }
  // Holds the axis for exactly one frame. Resetting it afterwards keeps later steps from counting
  // as more looking, which matters in the tests that depend on which frame the look falls in.
  void Look() {
    fx.Input().SetAxis("Mouse X", 3);
    fx.Step();
    fx.Input().SetAxis("Mouse X", 0);
  }
  // One frame of forward movement, released in the same way as in Look().
  void Walk() {
    fx.Input().SetAxis("Vertical", 1);
    fx.Step();
    fx.Input().SetAxis("Vertical", 0);
  }
};

TEST(Room1, StartShowsTheMoveTextSwitchesOnTheRoomAndShowsCOnlyInCheatMode) {
  for (int cm : {0, 1}) {
    Tutorial t(cm);
    EXPECT_EQ(t.text->text, "Move with direction axis (Default: [A/D/W/S]) (yours: A/D/W/S)");
    EXPECT_EQ(t.textAnim->TriggerCount("Show"), 1);
    EXPECT_TRUE(t.ambience->Enabled());
    EXPECT_EQ(t.cheat->ActiveSelf(), cm == 1);
  }
}

TEST(Room1, LookingBeforeMovingEarnsDontCommandMeAndDoesNotAdvanceTheText) {
  Tutorial t;
  t.Look();
  EXPECT_EQ(SettingsStore::GetInt("DontCommandMe"), 1);
  EXPECT_EQ(TrophyRequests(t.fx, "DontCommandMe"), 1);
  EXPECT_FALSE(t.room->Tut1);
  EXPECT_FALSE(t.room->Tut2);
  EXPECT_EQ(t.text->text, "Move with direction axis (Default: [A/D/W/S]) (yours: A/D/W/S)");
  // Tut1 is still unset, so the trophy's condition holds again; the request count staying at 1
  // shows that an earned trophy is not sent twice.
  t.Look();
  EXPECT_EQ(TrophyRequests(t.fx, "DontCommandMe"), 1);
}

TEST(Room1, MovingThenLookingWalksThroughTheTextsAndStartsTheWait) {
  Tutorial t;
  t.Walk();
  EXPECT_TRUE(t.room->Tut1);
  EXPECT_EQ(t.text->text, "Look around with (Default: Mouse)");
  EXPECT_EQ(t.textAnim->TriggerCount("Next"), 1);
  // This look falls in a later frame than the walk, when Tut1 is already set, so it advances the
  // text and earns no trophy.
  t.Look();
  EXPECT_EQ(SettingsStore::GetInt("DontCommandMe"), 0) << "looking after moving is what was asked";
  EXPECT_TRUE(t.room->Tut2);
  EXPECT_TRUE(t.room->Waiting);
  EXPECT_EQ(t.textAnim->TriggerCount("Hide"), 1);
  EXPECT_EQ(t.sequence->TriggerCount("Next"), 1);
  EXPECT_FALSE(t.room->done);
  t.Look();
  EXPECT_EQ(t.sequence->TriggerCount("Next"), 1);
}

TEST(Room1, MovingAndLookingInOneFrameEarnsTheTrophyAndAdvancesBoth) {
  Tutorial t;
  // The order of the checks within one frame matters: the trophy is judged as if no move had come
  // yet, then the move sets Tut1, and the look still finds it set and sets Tut2. The other two
  // axes, one of them negative, cover input that Walk() and Look() do not use.
  t.fx.Input().SetAxis("Horizontal", -1);
  t.fx.Input().SetAxis("Mouse Y", 1);
  t.fx.Step();
  EXPECT_EQ(SettingsStore::GetInt("DontCommandMe"), 1);
  EXPECT_TRUE(t.room->Tut1);
  EXPECT_TRUE(t.room->Tut2);
}

TEST(Room1, TheRobotsSecondLineLoops85SecondsAfterTheFirstLookAround) {
  Tutorial t;
  t.Walk();
  t.Look();
  // The wait is bracketed from both sides: 84.9 s is too early, and 0.2 s more makes 85.1 s, just
  // past the 85.
  t.fx.StepSeconds(84.9);
  EXPECT_FALSE(t.room->done);
  EXPECT_EQ(t.fx.Audio().CountOf("sounds/robot2.ogg"), 0);
  t.fx.StepSeconds(0.2);
  EXPECT_TRUE(t.room->done);
  EXPECT_FALSE(t.room->Waiting);
  EXPECT_EQ(t.fx.Audio().CountOf("sounds/robot2.ogg"), 1);
  EXPECT_TRUE(t.robotVoice->Loop());
  // A looping clip counts as one play, so a count of 2 here would mean that the Script had started
  // it again.
  t.fx.StepSeconds(5);
  EXPECT_EQ(t.fx.Audio().CountOf("sounds/robot2.ogg"), 1);
}

TEST(Room1, ReleasingSpaceEarnsYeahNoJumpOnce) {
  Tutorial t;
  for (int i = 0; i < 2; ++i) {
    t.fx.Input().KeyDown("space");
    t.fx.Step();
    // Checked in the first round only, because after the first release the stored value stays 1.
    if (i == 0) {
      EXPECT_EQ(SettingsStore::GetInt("YeahNoJump"), 0) << "pressing is not releasing";
    }
    t.fx.Input().KeyUp("space");
    t.fx.Step();
  }
  EXPECT_EQ(SettingsStore::GetInt("YeahNoJump"), 1);
  EXPECT_EQ(TrophyRequests(t.fx, "YeahNoJump"), 1);
}

TEST(Room1, TheExitPastZMinus3WorksOnlyOnceTheTalkHasEnded) {
  Tutorial t;
  // Past the line at z = -3 but with the talk still running, so position alone must not be enough.
  t.body->SetPosition({0, 1, -2});
  t.fx.Step(10);
  EXPECT_EQ(t.fx.World().PendingScene(), "");
  EXPECT_EQ(SettingsStore::GetInt("Progress"), 0);
  // The player goes back behind the line before the talk ends; otherwise the next frame would
  // already take the exit and the checks on the line itself would prove nothing.
  t.body->SetPosition({0, 1, -10});
  SendNamedMessage(&t.room->Object(), "Ended");
  EXPECT_TRUE(t.room->ended);
  EXPECT_TRUE(t.st->ActiveSelf());
  EXPECT_FALSE(t.sequence->Enabled());
  t.fx.Step(10);
  EXPECT_EQ(t.fx.World().PendingScene(), "") << "still behind the line";
  t.body->SetPosition({0, 1, -3});
  t.fx.Step();
  EXPECT_EQ(t.fx.World().PendingScene(), "") << "on the line is not past it";
  t.body->SetPosition({0, 1, -2.9f});
  t.fx.Step();
  EXPECT_EQ(t.fx.World().PendingScene(), "Room2");
  EXPECT_EQ(SettingsStore::GetInt("Progress"), 2);
}

// --- the elevator and the microphone -------------------------------------------------------------

struct TutorialEnd : Tutorial {
  Elevator* elevator;
  Animator* lift;
  Animator* hand;
  BoxCollider* micCollider;
  Handsfree* mic;
  Text* hint;
  Animator* hintAnim;
  Text* dialogue;

  // The base constructor has already stepped once, so Room1 is running when these objects are
  // added, and the last step starts the elevator and the microphone. The microphone's collider and
  // Script share one object: the elevator holds the collider to enable it, while the Script
  // reaches the room through Parent.
  TutorialEnd() {
    SceneObject* lifto = fx.Object("Elevator");
    lift = fx.Add<Animator>(lifto);
    hand = fx.Add<Animator>(fx.Object("PlayerUI"));
    hint = fx.Add<Text>(fx.Object("Hint"));
    hintAnim = fx.Add<Animator>(&hint->Object());
    dialogue = fx.Add<Text>(fx.Object("Dialogue"));
    SceneObject* mico = fx.Object("Handsfree");
    micCollider = fx.Add<BoxCollider>(mico);
    // Disabled at first so that the elevator tests can see it being enabled.
    micCollider->SetEnabled(false);
    mic = fx.Add<Handsfree>(mico);
    mic->Parent = room;
    mic->DialogueText = dialogue;
    elevator = fx.Add<Elevator>(lifto);
    elevator->ParentAnimator = lift;
    elevator->Hand = hand;
    elevator->Handsfree = micCollider;
    elevator->MainText = hint;
    elevator->MainTextAnimator = hintAnim;
    fx.Step();
  }
};

TEST(Elevator, StartShowsTheScreenshotHint) {
  TutorialEnd t;
  EXPECT_EQ(t.hint->text, "Press (Default [Home]) (yours: Home) to take a Screenshot. (Saves next to Game directory.)");
  EXPECT_EQ(t.hintAnim->TriggerCount("Show"), 1);
}

TEST(Elevator, TheHandIsHolstered10SecondsAndTheMicrophoneAnswers24SecondsAfterTheUse) {
  TutorialEnd t;
  t.fx.StepSeconds(3);  // nothing happens before the use
  EXPECT_FALSE(t.micCollider->Enabled());
  SendNamedMessage(&t.elevator->Object(), "ACTION");
  EXPECT_EQ(t.lift->TriggerCount("Next"), 1);
  EXPECT_EQ(t.hintAnim->TriggerCount("Hide"), 1);
  EXPECT_TRUE(t.hand->GetBool("Holester"));
  EXPECT_TRUE(t.elevator->Pressed);
  EXPECT_TRUE(t.elevator->Waiting);
  t.fx.StepSeconds(9.9);
  EXPECT_TRUE(t.hand->GetBool("Holester"));
  EXPECT_FALSE(t.elevator->ok);
  t.fx.StepSeconds(0.2);
  EXPECT_FALSE(t.hand->GetBool("Holester"));
  EXPECT_TRUE(t.elevator->ok);
  EXPECT_TRUE(t.elevator->Waiting2);
  // The second wait lasts 14 s and follows the first: 9.9 + 0.2 + 13.7 gives 23.8 s after the use,
  // and the 0.3 s below brings it to 24.1 s.
  t.fx.StepSeconds(13.7);
  EXPECT_FALSE(t.micCollider->Enabled());
  SceneObject* lift = &t.elevator->Object();  // the Script is about to go; its object stays
  EXPECT_NE(lift->GetComponent<Elevator>(), nullptr);
  t.fx.StepSeconds(0.3);
  EXPECT_TRUE(t.micCollider->Enabled());
  EXPECT_EQ(lift->GetComponent<Elevator>(), nullptr) << "the Script removes itself";
  EXPECT_NE(FindByName("Elevator"), nullptr) << "its object stays";
}

// Busy flags are not counters: of the two waits on one flag, the first to end clears it.
TEST(Elevator, ASecondUseAddsAWaitButTheFirstToEndClearsTheFlag) {
  TutorialEnd t;
  SendNamedMessage(&t.elevator->Object(), "ACTION");
  t.fx.StepSeconds(5);
  // The second use comes at 5 s, so a wait that restarted would hold the hand until 15 s. The
  // checks at 9.9 s and 10.1 s show that the first wait still decides.
  SendNamedMessage(&t.elevator->Object(), "ACTION");
  EXPECT_EQ(t.lift->TriggerCount("Next"), 2);
  t.fx.StepSeconds(4.9);
  EXPECT_TRUE(t.hand->GetBool("Holester"));
  t.fx.StepSeconds(0.2);  // 10 s after the first use
  EXPECT_FALSE(t.hand->GetBool("Holester"));
  EXPECT_TRUE(t.elevator->ok);
  t.fx.StepSeconds(13.7);
  EXPECT_FALSE(t.micCollider->Enabled());
  t.fx.StepSeconds(0.3);  // 24 s after the first use
  EXPECT_TRUE(t.micCollider->Enabled());
}

TEST(Handsfree, UsingTheMicrophoneEndsTheTalkAndTheMicrophoneGoes) {
  TutorialEnd t;
  // The message goes straight to the object, so the microphone answers although its collider is
  // still disabled, and the test need not wait out the elevator's 24 seconds.
  SendNamedMessage(&t.mic->Object(), "ACTION");
  EXPECT_TRUE(t.room->ended);
  EXPECT_TRUE(t.st->ActiveSelf());
  EXPECT_EQ(t.dialogue->text, "*Taps the mic awkwardly* Hello? Do you hear me? Ok, now. Head to the next room...");
  EXPECT_TRUE(t.mic->Object().IsDestroyed()) << "gone at the end of the frame";
  // The object is marked as destroyed before this step and removed by it, so from here on it is
  // looked up by name and t.mic is no longer used.
  t.fx.Step();
  EXPECT_EQ(FindByName("Handsfree"), nullptr);
}

// --- the party door ----------------------------------------------------------------------------

struct PartyDoor {
  test::Fixture fx;
  SceneObject* body;
  CapsuleCollider* bodyCollider;
  Door2* door;
  Animator* anim;
  AudioSource* sound;
  SceneObject* panel;
  SceneObject* kits;

  explicit PartyDoor(int kitCount) {
    body = fx.Object("FPSController", nullptr, {0, 1, 10});
    bodyCollider = fx.Add<CapsuleCollider>(body);
    SceneObject* d = fx.Object("PartyDoor", nullptr, {0, 1, 0});
    anim = fx.Add<Animator>(d);
    sound = fx.Add<AudioSource>(d);
    sound->SetClip(ClipRef{"sounds/door.wav"});
    // Set to spatial on purpose: the party sound is expected to be non-spatial, which proves
    // something only if the Script has to change it.
    sound->SetSpatial(true);
    panel = fx.Object("PartyPanel");
    panel->SetActive(false);
    kits = fx.Object("HPParent");
    for (int i = 0; i < kitCount; ++i) fx.Object("Kit_" + std::to_string(i), kits);
    door = fx.Add<Door2>(d);
    door->Player = body;
    door->MyAnimator = anim;
    door->MyAudioSource = sound;
    door->PARTY = ClipRef{"sounds/party.wav"};
    door->PARTYPanel = panel;
    door->HPParent = kits;
    fx.Step();
  }
};

TEST(Door2, OpensOnceWithinTwoUnits) {
  PartyDoor p(0);
  // As with the room door, only z differs, so it is the distance: 2.01 is outside the two units
  // and 1.99 inside.
  p.body->SetPosition({0, 1, 2.01f});
  p.fx.Step(3);
  EXPECT_FALSE(p.door->opened);
  p.body->SetPosition({0, 1, 1.99f});
  p.fx.Step(3);
  EXPECT_TRUE(p.door->opened);
  EXPECT_EQ(p.anim->TriggerCount("Open"), 1);
  EXPECT_EQ(p.fx.Audio().CountOf("sounds/door.wav"), 1);
}

TEST(Door2, ThePlayerEnteringGetsThePartyOnceOtherCollidersDoNot) {
  PartyDoor p(3);
  Collider* ad = p.fx.Add<BoxCollider>(p.fx.Object("Ad"));
  // Unlike the generic room's controller, this door ignores a collider that is not the player's,
  // and the entry must leave done unset so that the player's own entry still counts.
  p.door->OnTriggerEnter(*ad);
  EXPECT_FALSE(p.door->done);
  EXPECT_FALSE(p.panel->ActiveSelf());
  p.door->OnTriggerEnter(*p.bodyCollider);
  EXPECT_TRUE(p.door->done);
  EXPECT_TRUE(p.panel->ActiveSelf());
  EXPECT_EQ(p.anim->TriggerCount("Close"), 1);
  ASSERT_EQ(p.fx.Audio().plays.size(), 1u);
  EXPECT_EQ(p.fx.Audio().plays[0].clip.path, "sounds/party.wav");
  EXPECT_TRUE(p.fx.Audio().plays[0].loop);
  EXPECT_FALSE(p.fx.Audio().plays[0].spatial) << "heard the same everywhere";
  p.door->OnTriggerEnter(*p.bodyCollider);
  EXPECT_EQ(p.anim->TriggerCount("Close"), 1);
  EXPECT_EQ(p.fx.Audio().plays.size(), 1u);
}

TEST(Door2, ADProofNeedsExactlyElevenChildrenOnAnyEntryEvenAfterTheDoorClosed) {
  for (int kits : {10, 11, 12}) {
    SCOPED_TRACE(kits);
    PartyDoor p(kits);
    p.door->OnTriggerEnter(*p.bodyCollider);
    EXPECT_EQ(SettingsStore::GetInt("ADProof"), kits == 11 ? 1 : 0);
  }
  PartyDoor p(10);
  p.door->OnTriggerEnter(*p.bodyCollider);
  ASSERT_TRUE(p.door->done);
  // Ten kits earned nothing at the player's entry; this one makes eleven. The children are
  // therefore counted anew at each entry, and that test must stay outside the part that done shuts
  // off.
  p.fx.Object("Kit_late", p.kits);
  Collider* ad = p.fx.Add<BoxCollider>(p.fx.Object("Ad"));
  p.door->OnTriggerEnter(*ad);
  EXPECT_EQ(SettingsStore::GetInt("ADProof"), 1) << "tested for any collider, after the door closed";
  p.door->OnTriggerEnter(*ad);
  EXPECT_EQ(TrophyRequests(p.fx, "ADProof"), 1);
}

}  // namespace
}  // namespace zk
