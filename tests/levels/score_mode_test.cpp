// The score mode: start, score line, fall-out, the end of the run with the best score and its
// upload, the upload's answer, spawning behind the death screen, and one punch-kill end to end.
#include "levels/score_mode.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "enemies/ad.h"
#include "tests/support/fixture.h"
#include "tests/support/temp_assets.h"

namespace zk {
namespace {

using json = nlohmann::json;

// The arena's ad: a scripted template with every part the ad expects.
constexpr const char* kAdTemplate = R"({"name": "NetAd",
  "components": [{"type": "AudioSource"}, {"type": "NavAgent"},
    {"type": "AD", "Score": 10, "HP": 10, "Damage": 15, "CoolDownTime": 1, "Range": 5,
     "MyAudioSource": "NetAd", "MyAgent": "NetAd", "UI": "Picture", "DiePrefab": "Fx", "HitPrefab": "Fx",
     "ButtonDiePrefab": "Fx", "BattleCry": ["sounds/battle_cry_1.wav"], "HitSound": ["sounds/hit_1.wav"]}],
  "children": [{"name": "Picture", "components": [{"type": "MeshRenderer"}]}]})";

// Member order matters: `assets` is declared before `fx`, so the fixture is destroyed first, while
// the temporary files still exist. The raw pointers are borrowed from the built scene and must not
// be used once their object is destroyed.
struct Arena {
  test::TempAssets assets;
  std::optional<test::Fixture> fx;
  ScoreMode* mode = nullptr;
  test::MessageRecorder* player = nullptr;
  SceneObject* body = nullptr;
  SceneObject* cam = nullptr;

  // `spawnTemplate`: the template of every list (a plain kit, or the scripted ad).
  explicit Arena(bool serviceInterface = true, int maxNumber = 0, const std::string& spawnTemplate = "Kit",
                 const std::function<void()>& beforeStart = nullptr) {
    assets.Write("templates/Kit.json", R"({"name": "Kit"})");
    assets.Write("templates/Fx.json", R"({"name": "Fx"})");
    assets.Write("templates/NetAd.json", kAdTemplate);
    test::FixtureOptions o;
    o.assetsDir = assets.Path();
    // Built here rather than in the initializer list, because the fixture takes the path of the
    // directory whose templates have just been written.
    fx.emplace(o);
    json lists;
    // Each list repeats one template name n times, so whichever entry a spawn picks, the test
    // knows what appears.
    for (const auto& [field, n] : std::map<std::string, int>{{"RealHealthKits", 1}, {"RealAmmoKits", 1},
                                                              {"NetAds", 4}, {"FakeHealthKits", 2},
                                                              {"FakeAmmoKits", 2}, {"FakeDownloadButtons", 12},
                                                              {"TVAds", 4}})
      lists[field] = json(std::vector<std::string>(n, spawnTemplate));
    json controller = lists;
    controller.update({{"type", "ScoreMode"}, {"ADSParent", "ADS"}, {"SpawnPoints", {"Spot"}},
                       {"MaxNumber", maxNumber}, {"WaitTime", 1.0}, {"Player", "FPSController"},
                       {"PlayerCode", "Camera"}, {"MusicPlayer", "Music"}, {"ScoreText", "ScoreLine"}});
    json objects = {
        {{"name", "FPSController"}, {"tag", "Player"}, {"position", {0, 1, 0}}},
        {{"name", "Camera"}, {"tag", "MainCamera"}, {"position", {0, 1.6, 0}},
         {"components", {{{"type", "MessageRecorder"}}}}},
        {{"name", "Target"}, {"tag", "AITarget"}},
        {{"name", "ADS"}},
        {{"name", "Spot"}, {"position", {0, 1.6, 30}}},
        {{"name", "Music"}, {"components", {{{"type", "AudioSource"}, {"loop", true}}}}},
        {{"name", "ScoreLine"}, {"components", {{{"type", "Text"}}}}},
        {{"name", "Manager"}, {"tag", "MANAGER"}, {"components", {controller}}},
    };
    // Left out on request, so the upload tests can compare an answer with and without an object
    // tagged GameService.
    if (serviceInterface) objects.push_back({{"name", "ServiceUI"}, {"tag", "GameService"}});
    fx->Build(json{{"objects", objects}});
    mode = FindWithTag("MANAGER")->GetComponent<ScoreMode>();
    body = FindByName("FPSController");
    cam = FindByName("Camera");
    player = cam->GetComponent<test::MessageRecorder>();
    // Runs after the scene is built but before the caller's first Step. Settings that the mode
    // must see from its first frame are written here.
    if (beforeStart) beforeStart();
  }
  // Death is signalled by name alone: both objects become "Dead" and no health is involved.
  // Afterwards a lookup of "FPSController" or "Camera" by name finds neither, so use `body` and
  // `cam`.
  void Die() {
    body->SetName("Dead");
    cam->SetName("Dead");
  }
  std::string Line() const { return FindByName("ScoreLine")->GetComponent<Text>()->text; }
};

TEST(ScoreMode, StartSwitchesTheMusicOffOnlyForMusicOffOneAndHidesTheCursor) {
  // The value 2 shows that the switch needs exactly 1, not just any nonzero setting.
  for (int musicOff : {0, 1, 2}) {
    SCOPED_TRACE(musicOff);
    Arena a(true, 0, "Kit", [&] { SettingsStore::SetInt("MusicOFF", musicOff); });
    a.fx->Step(1);
    EXPECT_EQ(FindByName("Music")->GetComponent<AudioSource>()->Enabled(), musicOff != 1);
    EXPECT_FALSE(Cursor::Visible());
  }
}

TEST(ScoreMode, ShowsTheRunningScoreAndAddKeyAddsWithoutClamping) {
  Arena a;
  a.fx->Step(1);
  EXPECT_EQ(a.Line(), "Score: 0 points");
  struct Step {
    int add;
    const char* line;
  };
  // The steps add up on one running score: 0 + 30 = 30, 30 - 50 = -20, -20 + 0 = -20, -20 +
  // 1000000 = 999980.
  for (const Step& s : {Step{30, "Score: 30 points"}, Step{-50, "Score: -20 points"}, Step{0, "Score: -20 points"},
                        Step{1000000, "Score: 999980 points"}}) {
    // Sent by message name, which also checks that the mode answers to "AddKey". The Step after it
    // gives the score line a frame to refresh.
    SendNamedMessage(FindWithTag("MANAGER"), "AddKey", s.add);
    a.fx->Step(1);
    EXPECT_EQ(a.Line(), s.line);
  }
  // Signed overflow is undefined in C++, so a plain signed add would not guarantee the wrap from
  // INT_MAX to INT_MIN expected here.
  a.mode->Score = INT_MAX;
  a.mode->AddKey(1);
  EXPECT_EQ(a.mode->Score, INT_MIN) << "wraps like the game's 32-bit int";
}

TEST(ScoreMode, BelowMinusFourteenThePlayerIsHitFiveHundredEveryFrame) {
  struct Case {
    float y;
    int hitsIn10Frames;
  };
  // -14 is exact in a float, so the second case tests the boundary itself: the comparison is
  // strict. At -400 the hits still come, so there is no lower limit.
  for (const Case& c : {Case{-14.5f, 10}, Case{-14.0f, 0}, Case{-13.9f, 0}, Case{-400, 10}}) {
    SCOPED_TRACE(c.y);
    Arena a;
    a.fx->Step(1);
    a.body->SetPosition({0, c.y, 0});
    // The recorder only counts, and nothing renames the player, so the hits go on: 10 frames give
    // 10 hits and a sum of 5000.
    a.fx->Step(10);
    EXPECT_EQ(a.player->Count("Hit"), c.hitsIn10Frames);
    EXPECT_DOUBLE_EQ(a.player->Sum("Hit"), 500.0 * c.hitsIn10Frames);
  }
}

TEST(ScoreMode, TheEndOfTheRunStoresAndUploadsOnlyAStrictlyBetterScoreOnce) {
  struct Case {
    const char* what;
    std::optional<int> best;  // stored before the run; none: missing
    int score;
    std::optional<int> cm;
    bool beats;
    const char* extra;
  };
  // A missing best counts as 0, so a run of 0 or -10 does not beat it, while a stored -50 is
  // beaten by 0. Only a CM of exactly 1 turns the extra text to "Yes."; 2 and a missing flag both
  // give "No."
  const Case cases[] = {
      {"tie", 300, 300, std::nullopt, false, ""},
      {"beaten by one", 300, 301, std::nullopt, true, "Cheating? No."},
      {"worse", 1000, 999, 1, false, ""},
      {"nothing stored, zero points", std::nullopt, 0, std::nullopt, false, ""},
      {"nothing stored, cheat mode on", std::nullopt, 5, 1, true, "Cheating? Yes."},
      {"cheat flag of another value", std::nullopt, 5, 2, true, "Cheating? No."},
      {"negative best left by the streamer show", -50, 0, 0, true, "Cheating? No."},
      {"negative run", std::nullopt, -10, std::nullopt, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Arena a(true, 0, "Kit", [&] {
      if (c.best) SettingsStore::SetInt("HighScore", *c.best);
      if (c.cm) SettingsStore::SetInt("CM", *c.cm);
    });
    a.fx->Step(1);
    a.mode->AddKey(c.score);
    a.fx->Step(5);
    EXPECT_EQ(a.fx->Service().Count("score"), 0) << "nothing while the player lives";
    a.Die();
    // Far more frames than one upload needs, so a mode that stored or sent the score again on each
    // frame after death would fail the count below.
    a.fx->Step(100);
    EXPECT_TRUE(a.mode->done);
    EXPECT_EQ(SettingsStore::GetInt("HighScore"), c.beats ? c.score : c.best.value_or(0));
    // This must be an ASSERT: `requests.back()` on an empty list is undefined. A failure here
    // leaves the whole test, so the remaining cases do not run.
    ASSERT_EQ(a.fx->Service().Count("score"), c.beats ? 1 : 0);
    if (!c.beats) continue;
    const auto& r = a.fx->Service().requests.back();
    EXPECT_EQ(r.id, c.score);
    EXPECT_EQ(r.text, std::to_string(c.score));
    EXPECT_EQ(r.table, 0);
    EXPECT_EQ(r.extra, c.extra);
  }
}

TEST(ScoreMode, TheUploadsAnswerLogsAndQueuesItsNoticeWhenTheServiceInterfaceIsThere) {
  struct Case {
    bool succeed, interface;
    const char* log;
    const char* notice;  // none when no interface
  };
  const Case cases[] = {
      {true, true, "Score Add Successful.", "Your Score is uploaded successfully!"},
      {false, true, "Score Add Failed.", "Your Highscore is saved until you sync..."},
      {true, false, "Score Add Successful.", nullptr},
      {false, false, "Score Add Failed.", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log + std::string(c.interface ? " with interface" : " without"));
    Arena a(c.interface);
    // Set before the death, because the upload and its answer both fall within the three frames
    // that follow it.
    a.fx->Service().succeed = c.succeed;
    a.fx->Step(1);
    a.mode->AddKey(40);
    a.Die();
    a.fx->Step(3);
    EXPECT_EQ(a.fx->LogCount(c.log), 1);
    // The total is checked as well as the text, so an additional notice with other wording would
    // also fail.
    EXPECT_EQ(a.fx->Service().notices.size(), c.notice ? 1u : 0u);
    if (c.notice) {
      EXPECT_EQ(a.fx->NoticeCount(c.notice), 1);
    }
    EXPECT_EQ(SettingsStore::GetInt("HighScore"), 40) << "kept whatever the answer";
  }
}

TEST(ScoreMode, TheAnswerStillArrivesAfterTheControllerIsGone) {
  Arena a;
  // The five-frame delay keeps the answer pending while the controller is destroyed. `mode`
  // dangles from then on, so the test reads only the log. `succeed` keeps its default, which the
  // expected line shows to be a failure.
  a.fx->Service().delayFrames = 5;
  a.fx->Step(1);
  a.mode->AddKey(12);
  a.Die();
  a.fx->Step(1);
  Destroy(FindWithTag("MANAGER"));
  a.fx->Step(10);
  EXPECT_EQ(a.fx->LogCount("Score Add Failed."), 1);
}

TEST(ScoreMode, SpawnsEveryFrameStepAlsoBehindTheDeathScreen) {
  Arena a(true, 3);
  a.fx->Step(1);
  EXPECT_EQ(FindByName("ADS")->ChildCount(), 1);
  // The count lags by one spawn: the first frame counts 0 children and then adds one. Later frames
  // count again, so `Num` has caught up with the limit of 3 by the end.
  EXPECT_EQ(a.mode->spawner.Num, 0) << "counted before this frame's spawn";
  a.Die();
  // With a WaitTime of 1 second, five seconds leave ample room for the two missing spawns and for
  // a fourth, which the limit of 3 must prevent.
  a.fx->StepSeconds(5);
  EXPECT_EQ(FindByName("ADS")->ChildCount(), 3);
  EXPECT_EQ(a.mode->spawner.Num, 3);
}

TEST(ScoreMode, APunchThatKillsASpawnedAdScoresThreeTimesItsPointsAndTheBareHandsTrophy) {
  Arena a(true, 1, "NetAd");
  a.fx->Step(1);
  SceneObject* container = FindByName("ADS");
  ASSERT_EQ(container->ChildCount(), 1);
  SceneObject* ad = container->Child(0);
  a.fx->Step(1);  // the copy starts
  // The template has 10 HP, so one hit of 10 brings it exactly to 0. The death follows in a later
  // frame, and `ad` is not touched after that.
  SendNamedMessage(ad, "Hit", 10);
  a.fx->Step(1);  // it finds its health at 0 and dies
  a.fx->Step(1);
  // The ad's own Score of 10 plus a bonus of 20 makes three times its points.
  EXPECT_EQ(a.mode->Score, 10 + 20);
  EXPECT_EQ(a.Line(), "Score: 30 points");
  EXPECT_EQ(SettingsStore::GetInt("BareHands"), 1);
  EXPECT_EQ(a.fx->Service().Count("trophy"), 1);
  // Slightly longer than the WaitTime of 1 second. With a limit of 1, a new copy can appear only
  // because the killed one no longer counts.
  a.fx->StepSeconds(1.1);
  EXPECT_EQ(container->ChildCount(), 1) << "the next copy after the pause";
}

}  // namespace
}  // namespace zk
