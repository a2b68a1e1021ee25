// The key room's controller: keys and their display, the exit, door, entry, music, the spawner's
// gate and the counter of deaths among the downloads.
#include "levels/room4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/temp_assets.h"

namespace zk {
namespace {

// Each test builds a fresh KeyRoom and steps the fixture so the controller's own frame code runs,
// then drives it from outside: AddKey messages, moving or renaming the player's body, or calling
// the trigger handler directly. Outcomes are read from the controller's public fields, from what
// the fixture recorded (sound plays, service requests, log lines), from animator trigger counts
// and from SettingsStore. Settings a test depends on are stored after the room is built but before
// the first step.
constexpr int kJustLikeRealityId = 109963;

// A controller at the room's door (the origin) with its door, sources, texts, four indicators,
// a container and spawn point, and the player's body far from it.
struct KeyRoom {
  // Must stay declared before fx: members are initialised in declaration order, and fx's
  // initialiser writes a template into this folder and takes its path.
  test::TempAssets assets;
  test::Fixture fx;
  SceneObject* body = nullptr;
  Room4* room = nullptr;
  Animator* door = nullptr;
  Animator* message = nullptr;
  std::vector<SceneObject*> keys;

  explicit KeyRoom(int indicators = 4, int musics = 3, unsigned long long seed = 1) : fx(Options(assets, seed)) {
    // Ten units along +x keeps the body out of the door's one-unit range and on the near side of
    // the exit line at x = -16, so neither reacts until a test moves it.
    body = fx.Object("FPSController", nullptr, {10, 1, 0});
    body->SetTag("Player");
    SceneObject* m = fx.Object("MANAGER");
    m->SetTag("MANAGER");
    room = fx.Add<Room4>(m);
    door = fx.Add<Animator>(fx.Object("Door"));
    message = fx.Add<Animator>(fx.Object("MainText"));
    room->MainText = fx.Add<Text>(&message->Object());
    room->KeysText = fx.Add<Text>(fx.Object("KeysText"));
    room->MyAnimator = door;
    room->MainTextAnimator = message;
    room->MyAudioSource = fx.Add<AudioSource>(&door->Object());
    room->MyAudioSource->SetClip({"door"});
    room->MusicPlayer = fx.Add<AudioSource>(fx.Object("Music"));
    room->MusicPlayer->SetLoop(true);
    room->PlayerSource = fx.Add<AudioSource>(fx.Object("Voice"));
    for (int i = 0; i < musics; ++i) room->BGMusics.push_back({"music" + std::to_string(i)});
    room->Enough = {"enough"};
    room->LoadingPanel = fx.Object("Loading");
    room->LoadingPanel->SetActive(false);
    for (int i = 0; i < indicators; ++i) {
      keys.push_back(fx.Object("Key" + std::to_string(i)));
      // Indicators start hidden, so Shown() counts just those the controller has lit.
      keys.back()->SetActive(false);
      room->Keys.push_back(keys.back());
    }
    room->Player = body;
    room->X = -16;
    // The temporary assets hold no Room5 scene, so leaving shows up as a log line and the stored
    // Progress of 5 while the room remains available for checks.
    room->NextLevel = "Room5";
    room->NextLevelInt = 5;
    room->spawner.ADSParent = fx.Object("ADS");
    room->spawner.SpawnPoints = {fx.Object("Spawn", nullptr, {0, 0, 8})};
    room->spawner.MaxNumber = 3;
    room->spawner.WaitTime = 0.5f;
    // Every table entry set here names the one template that exists on disk, so whichever of them
    // the spawner draws can be built.
    for (int i = 0; i < 4; ++i) room->table.DownloadButton.push_back({"Fake"});
    for (TemplateRef* t : {&room->table.DownloadNowFakeBTN, &room->table.DownloadNowFakeTXT,
                           &room->table.SecureDownloadFakeTXT, &room->table.SecureDownloadFakeBTN,
                           &room->table.FastDownloadFakeBTN, &room->table.FastDownloadFakeTXT,
                           &room->table.DownloadFakeBTN, &room->table.DownloadFakeTXT})
      *t = {"Fake"};
  }

  // Static because it runs inside the member initialiser list, before the fixture exists; the
  // template file is written before the fixture is given the folder.
  static test::FixtureOptions Options(const test::TempAssets& a, unsigned long long seed) {
    a.Write("templates/Fake.json", R"({"name": "Fake"})");
    test::FixtureOptions o;
    o.seed = seed;
    o.assetsDir = a.Path();
    return o;
  }

  int Plays(const std::string& clip) {
    int n = 0;
    for (const auto& p : fx.Audio().plays) n += p.clip.path == clip;
    return n;
  }
  int Shown() const {
    int n = 0;
    for (SceneObject* k : keys) n += k->ActiveSelf();
    return n;
  }
  int TrophyRequests(int id) {
    int n = 0;
    for (const auto& r : fx.Service().requests) n += r.kind == "trophy" && r.id == id;
    return n;
  }
  // Any collider entering the room's trigger.
  void Enter() {
    // Created on first use and reused, so repeated entries come from the same collider. It sits 20
    // units below the room, and the handler is called directly, so no physics overlap is needed.
    if (!visitor) visitor = fx.Add<BoxCollider>(fx.Object("Visitor", nullptr, {0, -20, 0}));
    room->OnTriggerEnter(*visitor);
  }
  BoxCollider* visitor = nullptr;
};

TEST(Room4, EveryAddKeyCountsOneKeyWhateverItsValue) {
  KeyRoom r;
  r.fx.Step(1);
  struct Case {
    const char* name;
    int value;
  };
  const Case cases[] = {{"a key's usual value", 7000}, {"nothing", 0}, {"a negative value", -5}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].name);
    SendNamedMessage(&r.room->Object(), "AddKey", cases[i].value);
    EXPECT_EQ(r.room->KeysCollected, i + 1);
    EXPECT_EQ(r.room->KeysText->text, "Keys: " + std::to_string(i + 1) + "/4");
    EXPECT_EQ(r.Shown(), i + 1);
    EXPECT_EQ(r.message->TriggerCount("Show"), 0);
    EXPECT_EQ(r.room->MainText->text, "");
  }
  EXPECT_EQ(r.Plays("enough"), 0);
  SendNamedMessage(&r.room->Object(), "AddKey", 1);
  EXPECT_EQ(r.room->KeysText->text, "Keys: 4/4");
  EXPECT_EQ(r.Shown(), 4);
  EXPECT_EQ(r.Plays("enough"), 1);
  EXPECT_EQ(r.room->PlayerSource->Clip().path, "enough");
  EXPECT_EQ(r.message->TriggerCount("Show"), 1);
  EXPECT_EQ(r.room->MainText->text, "All Keys collected! Go to the next Room!!!");
}

TEST(Room4, AKeyBeyondTheFourthIsNotCountedAndTheExitStaysOpen) {
  KeyRoom r;
  r.fx.Step(1);
  // Four messages fill the count and two more arrive after it. Counting them would give 6 and
  // break an exit that wants exactly four.
  for (int i = 0; i < 6; ++i) SendNamedMessage(&r.room->Object(), "AddKey", 7000);
  EXPECT_EQ(r.room->KeysCollected, 4);
  EXPECT_EQ(r.room->KeysText->text, "Keys: 4/4");
  EXPECT_EQ(r.Plays("enough"), 1);
  EXPECT_EQ(r.message->TriggerCount("Show"), 1);
  r.body->SetPosition({-17, 1, 0});
  r.fx.Step(2);
  EXPECT_EQ(SettingsStore::GetInt("Progress"), 5);
}

TEST(Room4, FewerIndicatorsThanKeysLightsTheOnesThereAre) {
  KeyRoom r(2);
  r.fx.Step(1);
  // The third and fourth keys have no indicator to light; they must still count without indexing
  // past the end of Keys.
  for (int i = 0; i < 4; ++i) SendNamedMessage(&r.room->Object(), "AddKey", 7000);
  EXPECT_EQ(r.Shown(), 2);
  EXPECT_EQ(r.room->KeysText->text, "Keys: 4/4");
  EXPECT_EQ(r.Plays("enough"), 1);
}

TEST(Room4, ExitLeadsOnOnlyPastTheLineWithExactlyFourKeys) {
  struct Case {
    const char* name;
    int keys;
    float x;
    bool leaves;
  };
  const Case cases[] = {{"three keys past the line", 3, -17, false},
                        {"four keys on the line", 4, -16, false},
                        {"four keys short of the line", 4, -15, false},
                        {"four keys just past the line", 4, -16.01f, true},
                        {"no key far past the line", 0, -30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyRoom r;
    r.fx.Step(1);
    for (int i = 0; i < c.keys; ++i) SendNamedMessage(&r.room->Object(), "AddKey", 7000);
    r.body->SetPosition({c.x, 1, 0});
    r.fx.Step(2);
    EXPECT_EQ(SettingsStore::GetInt("Progress"), c.leaves ? 5 : 0);
    EXPECT_EQ(r.room->LoadingPanel->ActiveSelf(), c.leaves);
    // The next room is asked for (here the scene is missing: a log line, the room stays).
    EXPECT_EQ(r.fx.Logged("Scene \"Room5\" was not loaded"), c.leaves);
  }
}

TEST(Room4, DoorOpensOnceWhenThePlayerComesWithinOneUnit) {
  KeyRoom r;
  r.fx.Step(2);
  EXPECT_FALSE(r.room->opened);
  // Height is zero here, so the distance to the door at the origin is exactly 1 whether or not
  // height is measured.
  r.body->SetPosition({1.0f, 0, 0});
  r.fx.Step(2);
  EXPECT_FALSE(r.room->opened) << "exactly 1 unit away is not below 1";
  r.body->SetPosition({0.9f, 0, 0});
  r.fx.Step(1);
  EXPECT_TRUE(r.room->opened);
  r.body->SetPosition({0.2f, 0, 0});
  // Thirty more frames inside the range would expose a door that triggers or sounds again each
  // frame.
  r.fx.Step(30);
  EXPECT_EQ(r.door->TriggerCount("Open"), 1);
  EXPECT_EQ(r.Plays("door"), 1);
}

TEST(Room4, EnteringClosesTheDoorStartsMusicAndOpensTheSpawnersGateOnce) {
  for (bool musicOff : {false, true}) {
    SCOPED_TRACE(musicOff ? "music switched off" : "music on");
    KeyRoom r;
    if (musicOff) SettingsStore::SetInt("MusicOFF", 1);
    r.fx.Step(1);
    EXPECT_EQ(r.room->CanMusic, !musicOff);
    // Three seconds is six of the spawner's 0.5-second waits, long enough for a copy to appear if
    // the gate were open.
    r.fx.StepSeconds(3);
    EXPECT_EQ(r.room->spawner.ADSParent->ChildCount(), 0) << "nothing spawns before the player enters";
    r.Enter();
    // The second entry must change nothing: the Close count below stays at 1.
    r.Enter();
    EXPECT_TRUE(r.room->done);
    EXPECT_EQ(r.door->TriggerCount("Close"), 1);
    const std::string clip = r.room->MusicPlayer->Clip().path;
    if (musicOff) {
      EXPECT_FALSE(r.room->MusicPlayer->IsPlaying());
    } else {
      EXPECT_TRUE(clip == "music0" || clip == "music1" || clip == "music2") << clip;
      EXPECT_TRUE(r.room->MusicPlayer->IsPlaying());
    }
    // Five seconds covers ten waits, so stopping at 3 children shows the cap at work rather than a
    // lack of time.
    r.fx.StepSeconds(5);
    EXPECT_EQ(r.room->spawner.ADSParent->ChildCount(), 3) << "spawning up to the cap once entered";
  }
}

TEST(Room4, MusicIsDrawnFromTheFirstThreeOrFromAShorterList) {
  for (int musics : {1, 3, 5}) {
    SCOPED_TRACE(std::to_string(musics) + " pieces of music");
    std::vector<std::string> picked;
    // The draw depends on the seed, so thirty fixed seeds give a repeatable sample. With an even
    // draw from three, missing music2 every time would have a chance of (2/3)^30, about 5 in a
    // million.
    for (unsigned long long seed = 1; seed <= 30; ++seed) {
      KeyRoom r(4, musics, seed);
      r.fx.Step(1);
      r.Enter();
      picked.push_back(r.room->MusicPlayer->Clip().path);
    }
    for (const std::string& p : picked) EXPECT_TRUE(p == "music0" || p == "music1" || p == "music2") << p;
    if (musics >= 3) {
      EXPECT_NE(std::count(picked.begin(), picked.end(), "music2"), 0);
    }
  }
}

TEST(Room4, EveryFrameOfDeathCountsAndTheTenthEarnsTheTrophyOnce) {
  KeyRoom r;
  // Starting at 4, five dead frames give 9 and no trophy, the sixth gives 10 and the request, and
  // twenty more give 30 with no second request.
  SettingsStore::SetInt("DeadForDownloads", 4);  // from earlier visits
  r.fx.Step(1);
  r.Enter();
  ASSERT_TRUE(r.room->MusicPlayer->IsPlaying());
  // The body's name is how the controller learns of the death; nothing else is changed here.
  r.body->SetName("Dead");
  r.fx.Step(5);
  EXPECT_EQ(SettingsStore::GetInt("DeadForDownloads"), 9);
  EXPECT_EQ(r.TrophyRequests(kJustLikeRealityId), 0);
  EXPECT_FALSE(r.room->MusicPlayer->IsPlaying());
  r.fx.Step(1);
  EXPECT_EQ(SettingsStore::GetInt("DeadForDownloads"), 10);
  EXPECT_EQ(r.TrophyRequests(kJustLikeRealityId), 1);
  EXPECT_EQ(SettingsStore::GetInt("JustLikeReality"), 1);
  r.fx.Step(20);
  EXPECT_EQ(SettingsStore::GetInt("DeadForDownloads"), 30);
  EXPECT_EQ(r.TrophyRequests(kJustLikeRealityId), 1);
}

TEST(Room4, TheCounterPassingTenWithTheTrophyAlreadyEarnedAsksNothing) {
  KeyRoom r;
  SettingsStore::SetInt("DeadForDownloads", 9);
  // With the trophy's flag already stored, going 9 to 12 passes ten without a request.
  SettingsStore::SetInt("JustLikeReality", 1);
  r.fx.Step(1);
  r.body->SetName("Dead");
  r.fx.Step(3);
  EXPECT_EQ(SettingsStore::GetInt("DeadForDownloads"), 12);
  EXPECT_EQ(r.TrophyRequests(kJustLikeRealityId), 0);
}

}  // namespace
}  // namespace zk
