// The streamer show's controller: greetings and the streamer's lines, the door and the room's
// trigger, score flashes, the fall-out, the death with its commentary, best score, trophies and
// upload, the spawner's gate; and the hidden easter-egg trigger.
#include "levels/quirbo_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "levels/easter_egg.h"
#include "tests/support/fixture.h"
#include "tests/support/temp_assets.h"

namespace zk {
namespace {

using json = nlohmann::json;

// Trophy ids as the service receives them; Requests() matches them against the recorded calls.
constexpr int kWorseThanPotato = 111193, kBriskoPlayer = 111194, kLazyDev = 111195, kQuirbo = 111197,
              kStupid = 111199;

// A template because the line tables may differ in length. Comparing a std::string with a C string
// compares the characters, not the pointers.
template <class List>
bool InList(const List& list, const std::string& text) {
  return std::find_if(list.begin(), list.end(), [&](const char* s) { return text == s; }) != list.end();
}

// A streamer room built from a scene description: the player far from the door, the controller
// with every widget and source it drives, the commentary screen and a spawner.
struct Show {
  test::TempAssets assets;
  // Optional because the templates must be written and the options filled in before the fixture
  // can be built. Being declared after assets, it is also destroyed before the folder goes.
  std::optional<test::Fixture> fx;
  QuirboManager* m = nullptr;
  test::MessageRecorder* player = nullptr;
  SceneObject* body = nullptr;
  SceneObject* cam = nullptr;

  // beforeStart runs when the fixture exists but the scene does not, so settings written in it are
  // in place when the components start. With serviceInterface false the object tagged
  // "GameService" is left out, and seed picks the random draws.
  explicit Show(const std::function<void()>& beforeStart = nullptr, bool serviceInterface = true,
                unsigned long long seed = 1) {
    assets.Write("templates/Face.json", R"({"name": "Face"})");
    assets.Write("templates/Masher.json", R"({"name": "Masher"})");
    test::FixtureOptions o;
    o.assetsDir = assets.Path();
    o.seed = seed;
    fx.emplace(o);
    if (beforeStart) beforeStart();
    std::vector<std::string> lines;
    // Clip k belongs to entry k of kRestartLines; the reload test relies on this shared index.
    for (int k = 0; k < 10; ++k) lines.push_back("sounds/voices/streamer/restart_" + std::to_string(k) + ".ogg");
    // References are given as object names, and the field's own type picks the component:
    // "BigText" serves both as the Text and as its Animator. WaitTime 0.5 and MaxNumber 50 are the
    // spawner values the tests below count with.
    json controller = {{"type", "QuirboManager"},
                       {"ADSParent", "ADS"},
                       {"SpawnPoints", {"Spot"}},
                       {"Faces", {"Face", "Face"}},
                       {"Masher", "Masher"},
                       {"MaxNumber", 50},
                       {"WaitTime", 0.5},
                       {"AnimatedScoreText", "BigText"},
                       {"AnimatedScoreTextAnimator", "BigText"},
                       {"Player", "FPSController"},
                       {"PlayerCode", "Camera"},
                       {"MyAudioSource", "MANAGER"},
                       {"MyVoice", "Voice"},
                       {"Subtitle", "Subtitle"},
                       {"MyAnimator", "Door"},
                       {"MusicPlayer", "Music"},
                       {"ScoreText", "ScoreLine"},
                       {"DyingHTML", lines},
                       {"commentary", "Commentary"}};
    // The player starts at z -10, well away from the door. The camera carries a MessageRecorder in
    // the place of a player script, so that "Hit" messages can be counted and summed.
    json objects = {
        {{"name", "FPSController"}, {"tag", "Player"}, {"position", {0, 1, -10}}},
        {{"name", "Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "MessageRecorder"}}}}},
        {{"name", "ADS"}},
        {{"name", "Spot"}, {"position", {0, 1, 10}}},
        {{"name", "Door"}, {"components", {{{"type", "Animator"}}}}},
        {{"name", "Music"}, {"components", {{{"type", "AudioSource"}, {"clip", "sounds/music.ogg"}, {"loop", true}}}}},
        {{"name", "Voice"}, {"components", {{{"type", "AudioSource"}}}}},
        {{"name", "BigText"}, {"components", {{{"type", "Text"}}, {{"type", "Animator"}}}}},
        {{"name", "Subtitle"}, {"components", {{{"type", "Text"}}}}},
        {{"name", "ScoreLine"}, {"components", {{{"type", "Text"}}}}},
        {{"name", "Commentary"}, {"components", {{{"type", "VideoPlayer"}}}}},
        {{"name", "MANAGER"},
         {"tag", "MANAGER"},
         {"components",
          {{{"type", "AudioSource"}, {"clip", "sounds/door.ogg"}},
           {{"type", "BoxCollider"}, {"isTrigger", true}},
           controller}}},
        {{"name", "Egg"}, {"components", {{{"type", "EasterEgg"}, {"managerCode", "MANAGER"}}}}},
    };
    if (serviceInterface) objects.push_back({{"name", "ServiceUI"}, {"tag", "GameService"}});
    fx->Build(json{{"objects", objects}});
    // Looked up once, after Build. The pointers are kept because Die() renames the body and the
    // camera, after which their old names find nothing.
    m = FindWithTag("MANAGER")->GetComponent<QuirboManager>();
    body = FindByName("FPSController");
    cam = FindByName("Camera");
    player = cam->GetComponent<test::MessageRecorder>();
  }

  // This and the accessors below do no null check: the named object must exist and carry the
  // component.
  std::string TextOf(const char* name) const { return FindByName(name)->GetComponent<Text>()->text; }
  AudioSource& Source(const char* name) const { return *FindByName(name)->GetComponent<AudioSource>(); }
  Animator& AnimatorOf(const char* name) const { return *FindByName(name)->GetComponent<Animator>(); }
  VideoPlayer& Video() const { return *FindByName("Commentary")->GetComponent<VideoPlayer>(); }
  engine::RecordingVideo& VideoDevice() {
    // Works only while the fixture's video device is a RecordingVideo, as the cast result is used
    // directly.
    return *dynamic_cast<engine::RecordingVideo*>(fx->World().GetDevices().video.get());
  }
  // Plays of a clip path since the start.
  int Plays(const std::string& path) { return fx->Audio().CountOf(path); }
  int Requests(const char* kind, int id) {
    int n = 0;
    for (const auto& r : fx->Service().requests) n += r.kind == kind && r.id == id;
    return n;
  }
  // Death is told by name: with the body and the camera both called "Dead", the controller picks
  // it up in a following frame, so callers step before they look.
  void Die() {
    body->SetName("Dead");
    cam->SetName("Dead");
  }
  // The player's body walks into the room's trigger.
  void Enter() {
    // Calls the trigger hook directly, without moving the body or running physics. The collider is
    // made on the first call and reused, so a second entry comes from the same collider.
    auto* c = body->GetComponent<BoxCollider>();
    if (!c) c = fx->Add<BoxCollider>(body);
    m->OnTriggerEnter(*c);
  }
  // 0.9 units away, inside the strict limit of one unit.
  void WalkToTheDoor() { body->SetPosition(m->Object().Position() + Vec3(0, 0, -0.9f)); }
};

TEST(QuirboManager, TheFirstEntryGreetsWithTheFirstEntryLineAndRemembersIt) {
  Show s;
  s.fx->Step(1);
  EXPECT_TRUE(InList(QuirboManager::kGreetings, s.TextOf("BigText"))) << s.TextOf("BigText");
  EXPECT_EQ(s.TextOf("Subtitle"),
            "Hey everyone! The game I'm gonna play today is 'Quirbo'. Let's see what we can do!");
  EXPECT_EQ(SettingsStore::GetInt("HTMLFirstTime"), 1);
  EXPECT_TRUE(s.fx->Audio().plays.empty()) << "the streamer's own voice is silent";
  EXPECT_TRUE(FindByName("Commentary")->ActiveSelf()) << "the screen stays as the scene has it";
  EXPECT_FALSE(Cursor::Visible());
  // Read, it leaves the screen: shown a little before its time is up, gone after.
  const double shown = QuirboManager::LineSeconds(s.TextOf("Subtitle"));
  // The two checks bracket the end of the line: about half a second before its time is up, then
  // about half a second after.
  s.fx->StepSeconds(shown - 0.5);
  EXPECT_NE(s.TextOf("Subtitle"), "") << "still being read";
  s.fx->StepSeconds(1.0);
  EXPECT_EQ(s.TextOf("Subtitle"), "") << "the greeting does not stay on the screen";
}

TEST(QuirboManager, AReloadSpeaksARestartLineWhoseVoiceMatchesItsSubtitleAndHidesTheCommentary) {
  std::set<std::string> greetings, lines;
  // Fixed seeds keep the test repeatable, while twelve of them give enough draws to show that the
  // line and the greeting vary.
  for (unsigned long long seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    Show s([] { SettingsStore::SetInt("HTMLFirstTime", 1); }, true, seed);
    s.fx->Step(1);
    const std::string line = s.TextOf("Subtitle");
    const auto& table = QuirboManager::kRestartLines;
    // The subtitle is looked up in the table and its index gives the clip that must have been
    // spoken, which ties the voice to the text whatever was drawn.
    const auto at = std::find_if(table.begin(), table.end(), [&](const char* l) { return line == l; });
    // Must stop here when the line is unknown, or the index below would be computed from the end
    // of the table.
    ASSERT_NE(at, table.end()) << line;
    const int k = static_cast<int>(at - table.begin());
    const std::string clip = "sounds/voices/streamer/restart_" + std::to_string(k) + ".ogg";
    EXPECT_EQ(s.Source("Voice").Clip().path, clip);
    EXPECT_EQ(s.Plays(clip), 1) << "spoken";
    EXPECT_FALSE(FindByName("Commentary")->ActiveSelf());
    EXPECT_EQ(SettingsStore::GetInt("HTMLFirstTime"), 1);
    lines.insert(line);
    greetings.insert(s.TextOf("BigText"));
  }
  // More than four different lines out of ten, over twelve seeds; a fixed choice would give one.
  EXPECT_GT(lines.size(), 4u) << "the line is drawn";
  EXPECT_GT(greetings.size(), 3u) << "so is the greeting";
}

TEST(QuirboManager, SubtitlesOffBlankTheLineOnlyTheVoiceStillSpeaks) {
  for (int first : {0, 1}) {
    SCOPED_TRACE(first);
    Show s([&] {
      SettingsStore::SetInt("SubOFF", 1);
      SettingsStore::SetInt("HTMLFirstTime", first);
    });
    s.fx->Step(1);
    EXPECT_EQ(s.TextOf("Subtitle"), "");
    // Summed over the ten restart clips, since which one is drawn does not matter: one on a
    // reload, none on the first entry.
    int spoken = 0;
    for (int k = 0; k < 10; ++k) spoken += s.Plays("sounds/voices/streamer/restart_" + std::to_string(k) + ".ogg");
    EXPECT_EQ(spoken, first == 1 ? 1 : 0);
    // The death would normally write the commentary's line, so the setting has to be obeyed there
    // as well.
    s.Die();
    s.fx->Step(2);
    EXPECT_TRUE(s.Video().IsPlaying());
    EXPECT_EQ(s.TextOf("Subtitle"), "") << "nor the commentary's line";
  }
}

TEST(QuirboManager, AddKeyFlashesAPraiseWordForGainsAndTheAmountWithAMarkOtherwise) {
  Show s;
  s.fx->Step(1);
  struct Step {
    int add;
    int score;
    const char* shown;  // none: a praise word
  };
  // The total runs on through the steps: -400, still -400, 9600, 9650, -10350. Zero is not a gain,
  // so it shows "0!", while 50 is praised like 10000. The sign of the amount decides, not the sign
  // of the total: -20000 follows a positive score.
  const Step steps[] = {{-400, -400, "-400!"}, {0, -400, "0!"}, {10000, 9600, nullptr}, {50, 9650, nullptr},
                        {-20000, -10350, "-20000!"}};
  int shows = 0;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.add);
    // Sent by name, so the test also holds the controller to the name "AddKey" and its
    // whole-number argument.
    SendNamedMessage(FindWithTag("MANAGER"), "AddKey", st.add);
    EXPECT_EQ(s.m->Score, st.score);
    if (st.shown) {
      EXPECT_EQ(s.TextOf("BigText"), st.shown);
    } else {
      EXPECT_TRUE(InList(QuirboManager::kPraise, s.TextOf("BigText"))) << s.TextOf("BigText");
    }
    // The flash is expected straight after the message, without a frame in between; the running
    // score line is read after one step.
    EXPECT_EQ(s.AnimatorOf("BigText").TriggerCount("Show"), ++shows);
    s.fx->Step(1);
    EXPECT_EQ(s.TextOf("ScoreLine"), "Score: " + std::to_string(st.score) + " points");
  }
}

TEST(QuirboManager, TheDoorOpensOnceWhenThePlayerComesWithinOneUnit) {
  Show s;
  s.fx->Step(5);
  EXPECT_FALSE(s.m->opened);
  // Distance exactly 1.0: the limit is strict, so the door stays shut.
  s.body->SetPosition(s.m->Object().Position() + Vec3(0, 0, -1.0f));
  s.fx->Step(1);
  EXPECT_FALSE(s.m->opened) << "exactly one unit away is not near enough";
  s.WalkToTheDoor();
  // Three frames within reach but one "Open" and one door sound: later frames must not open it
  // again.
  s.fx->Step(3);
  EXPECT_TRUE(s.m->opened);
  EXPECT_EQ(s.AnimatorOf("Door").TriggerCount("Open"), 1);
  EXPECT_EQ(s.Plays("sounds/door.ogg"), 1);
  EXPECT_FALSE(s.m->done) << "spawning waits for the room's trigger";
  EXPECT_EQ(FindByName("ADS")->ChildCount(), 0);
}

TEST(QuirboManager, TheRoomsTriggerClosesTheDoorStartsMusicAndSpawningAndUnlocksStupidOnlyBeforeTheDoorOpened) {
  struct Case {
    bool doorOpened;
    int musicOff;
    bool stupid;
    bool music;
  };
  // Entering by an opened door is the normal way. Entering with the door unopened earns "Stupid".
  // The third case turns the music off, and the door and the spawner must still work.
  for (const Case& c : {Case{true, 0, false, true}, Case{false, 0, true, true}, Case{true, 1, false, false}}) {
    SCOPED_TRACE(std::string(c.doorOpened ? "door open" : "door shut") + (c.musicOff ? ", music off" : ""));
    Show s([&] { SettingsStore::SetInt("MusicOFF", c.musicOff); });
    s.fx->Step(1);
    EXPECT_EQ(s.m->CanMusic, c.musicOff != 1);
    if (c.doorOpened) {
      s.WalkToTheDoor();
      // A frame for the controller to notice the player and open the door before the trigger is
      // entered.
      s.fx->Step(1);
    }
    s.Enter();
    EXPECT_TRUE(s.m->done);
    EXPECT_EQ(s.Requests("trophy", kStupid), c.stupid ? 1 : 0);
    EXPECT_EQ(SettingsStore::GetInt("Stupid"), c.stupid ? 1 : 0);
    EXPECT_EQ(s.AnimatorOf("Door").TriggerCount("Close"), 1);
    EXPECT_EQ(s.Source("Music").IsPlaying(), c.music);
    // Done is already set, so neither a second "Close" nor a restart of the music may follow.
    s.Enter();  // a second entry changes nothing
    EXPECT_EQ(s.AnimatorOf("Door").TriggerCount("Close"), 1);
    EXPECT_EQ(s.Plays("sounds/music.ogg"), c.music ? 1 : 0);
    // With WaitTime 0.5 the first copy comes without a wait and the others after 0.5, 1.0, 1.5 and
    // 2.0 s, which makes five within 2.2 s.
    s.fx->StepSeconds(2.2);
    EXPECT_EQ(FindByName("ADS")->ChildCount(), 5) << "one copy every half second once inside";
  }
}

TEST(QuirboManager, TheSpawnerMakesAMasherOneDrawInTenOtherwiseAFace) {
  Show s;
  s.m->spawner.WaitTime = 0;
  s.fx->Step(1);
  s.Enter();
  // Lifts the limit of 50 from the scene description, which would stop the count far too early for
  // a ratio.
  s.m->spawner.MaxNumber = 100000;
  s.fx->StepSeconds(40);
  int faces = 0, mashers = 0;
  for (SceneObject* c : FindByName("ADS")->Children()) {
    faces += c->Name() == "Face";
    mashers += c->Name() == "Masher";
  }
  // Guards the division and the tolerance. With a thousand draws at one in ten the standard
  // deviation is about 0.0095, so 0.03 is roughly three of them.
  ASSERT_GT(faces + mashers, 1000);
  EXPECT_NEAR(static_cast<double>(mashers) / (faces + mashers), 0.1, 0.03);
}

TEST(QuirboManager, BelowMinusSeventeenThePlayerIsHitFiveHundredEveryFrame) {
  // The limit is strict: at exactly -17 nothing is sent. At -17.5 ten frames give ten hits of 500,
  // together 5000.
  for (float y : {-17.0f, -17.5f}) {
    SCOPED_TRACE(y);
    Show s;
    s.fx->Step(1);
    s.body->SetPosition({0, y, -10});
    s.fx->Step(10);
    EXPECT_EQ(s.player->Count("Hit"), y < -17 ? 10 : 0);
    EXPECT_DOUBLE_EQ(s.player->Sum("Hit"), y < -17 ? 5000 : 0);
  }
}

TEST(QuirboManager, TheDeathStopsTheMusicAndShowsAndPlaysAnAngryCommentaryOnce) {
  std::set<std::string> files;
  for (unsigned long long seed = 1; seed <= 15; ++seed) {
    SCOPED_TRACE(seed);
    Show s([] { SettingsStore::SetInt("HTMLFirstTime", 1); }, true, seed);
    s.fx->Step(1);
    s.Enter();
    ASSERT_TRUE(s.Source("Music").IsPlaying());
    // A reload hides the screen, so finding it active after the death shows that the death turned
    // it on.
    ASSERT_FALSE(FindByName("Commentary")->ActiveSelf());
    s.Die();
    // Five frames for a single expected play, so that a commentary started again in a later frame
    // would show up in the list.
    s.fx->Step(5);
    EXPECT_TRUE(s.m->finished);
    EXPECT_FALSE(s.Source("Music").IsPlaying());
    EXPECT_TRUE(FindByName("Commentary")->ActiveSelf());
    EXPECT_TRUE(s.Video().IsPlaying());
    const std::string file = s.Video().File();
    EXPECT_EQ(s.VideoDevice().played, std::vector<std::string>{file}) << "played once";
    bool named = false;
    // Files are numbered from 1 and the subtitle table from 0, hence n - 1. A file name outside
    // these five leaves named false and fails below.
    for (int n = 1; n <= 5; ++n) {
      if (file != "Angery_" + std::to_string(n) + " (1).mp4") continue;
      named = true;
      EXPECT_EQ(s.TextOf("Subtitle"), QuirboManager::kCommentaryLines[static_cast<std::size_t>(n - 1)])
          << "the subtitle is what he shouts";
    }
    EXPECT_TRUE(named) << file;
    files.insert(file);
  }
  // A set over fifteen seeds: each of the five files has to come up at least once.
  EXPECT_EQ(files.size(), 5u) << "all five are drawn";
}

TEST(QuirboManager, TheCommentaryCutsTheStreamersOtherLinesSoHeNeverSpeaksTwice) {
  for (const bool firstEntry : {true, false}) {
    SCOPED_TRACE(firstEntry);
    Show s([&] { SettingsStore::SetInt("HTMLFirstTime", firstEntry ? 0 : 1); });
    // The greeting belongs to the commentary screen, as in the show's scene.
    auto* greeting = s.fx->Add<AudioSource>(FindByName("Commentary"));
    greeting->SetClip({"sounds/voices/streamer/first_entry.ogg"});
    s.fx->Step(1);
    if (firstEntry) greeting->Play();
    // The source that should be speaking at the death: the greeting on a first entry, the
    // controller's own voice on a reload. Checking that it has started keeps the silence below
    // from passing for nothing.
    AudioSource& other = firstEntry ? *greeting : s.Source("Voice");
    ASSERT_TRUE(other.Started()) << "still speaking when the player dies";
    s.Die();
    s.fx->Step(2);
    EXPECT_TRUE(s.Video().IsPlaying());
    EXPECT_FALSE(greeting->Started());
    EXPECT_FALSE(s.Source("Voice").Started());
  }
}

// The rule these cases pin down: a negative run replaces the stored best whichever way the two
// compare, and earns the potato trophy; a positive run replaces it only when higher. The Quirbo
// trophy needs more than 699999. The upload is sent whether or not the best changes.
TEST(QuirboManager, TheDeathSettlesTheBestScoreANegativeRunCountsTooAndUploadsOnce) {
  struct Case {
    const char* what;
    // Empty leaves the key out of the store, which is a different start from a stored 0.
    std::optional<int> best;
    int score;
    int storedAfter;
    bool potato, quirbo;
  };
  const Case cases[] = {
      {"a negative run replaces a higher best", 3000, -50, -50, true, false},
      {"nothing, from nothing", std::nullopt, 0, 0, false, false},
      {"zero against zero", 0, 0, 0, false, false},
      {"one above 699999", 100, 700000, 700000, false, true},
      {"699999 exactly", 100, 699999, 699999, false, false},
      {"a positive run replaces a negative best", -50, 10, 10, false, false},
      {"a less negative run replaces a more negative best", -50, -10, -10, true, false},
      {"a more negative run replaces a less negative best", -10, -50, -50, true, false},
      {"a lower positive run leaves the best", 3000, 2999, 3000, false, false},
      {"a tie leaves it", 3000, 3000, 3000, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show s([&] {
      if (c.best) SettingsStore::SetInt("HighScore", *c.best);
    });
    s.fx->Step(1);
    // The score starts at 0, so one AddKey makes it the case's value.
    s.m->AddKey(c.score);
    s.Die();
    // Long enough for a repeated upload to show; the count below must still be 1.
    s.fx->Step(30);
    EXPECT_EQ(SettingsStore::GetInt("HighScore"), c.storedAfter);
    EXPECT_EQ(s.Requests("trophy", kWorseThanPotato), c.potato ? 1 : 0);
    EXPECT_EQ(s.Requests("trophy", kQuirbo), c.quirbo ? 1 : 0);
    ASSERT_EQ(s.fx->Service().Count("score"), 1) << "every run is sent, once";
    for (const auto& r : s.fx->Service().requests) {
      if (r.kind != "score") continue;
      // For a "score" request the recorded id holds the number and text its written form. No cheat
      // value was stored here, so the extra text ends in 0.
      EXPECT_EQ(r.id, c.score);
      EXPECT_EQ(r.text, std::to_string(c.score));
      EXPECT_EQ(r.table, 0);
      EXPECT_EQ(r.extra, "Cheating (1: Yes, 0: No): 0");
    }
  }
}

TEST(QuirboManager, TheUploadCarriesTheCheatValueAndNeedsTheServicesInterface) {
  // The stored value is passed on as it is: 2 appears in the text although its wording names just
  // 1 and 0.
  for (int cm : {1, 2}) {
    Show s([&] { SettingsStore::SetInt("CM", cm); });
    s.fx->Service().succeed = true;
    s.fx->Step(1);
    s.m->AddKey(5);
    s.Die();
    s.fx->Step(3);
    ASSERT_EQ(s.fx->Service().Count("score"), 1);
    // The last request is the upload, as 5 points earn no trophy that could follow it.
    EXPECT_EQ(s.fx->Service().requests.back().extra, "Cheating (1: Yes, 0: No): " + std::to_string(cm));
    EXPECT_EQ(s.fx->LogCount("Score Add Successful."), 1);
    EXPECT_EQ(s.fx->NoticeCount("Your Score is uploaded successfully!"), 1);
  }
  // Built without the service's interface object: the upload is skipped, but the best score is
  // still stored and the death still counts as finished.
  Show s(nullptr, false);
  s.fx->Step(1);
  s.m->AddKey(-5);
  s.Die();
  s.fx->Step(3);
  EXPECT_EQ(s.fx->Service().Count("score"), 0);
  EXPECT_EQ(SettingsStore::GetInt("HighScore"), -5) << "settled without the interface too";
  EXPECT_TRUE(s.m->finished);
}

TEST(QuirboManager, SetAchievementUnlocksWithoutReadingTheKeyOnlyForOneAndTwo) {
  // An id of 0 goes with a null key and means that nothing may be sent; indexes 0 and 3 lie just
  // outside the two that are accepted.
  struct Case {
    int index;
    int id;  // 0: none
    const char* key;
  };
  for (const Case& c : {Case{1, kLazyDev, "LazyDev"}, Case{2, kBriskoPlayer, "BriskoPlayer"}, Case{0, 0, nullptr},
                        Case{3, 0, nullptr}}) {
    SCOPED_TRACE(c.index);
    Show s([&] {
      if (c.key) SettingsStore::SetInt(c.key, 1);  // the receiver does not look
    });
    s.fx->Step(1);
    // Checking whether a trophy is already earned is the sender's part, as EasterEgg does; this
    // receiver unlocks again although the key reads 1.
    SendNamedMessage(FindWithTag("MANAGER"), "SetAchievement", c.index);
    EXPECT_EQ(s.fx->Service().Count("trophy"), c.id ? 1 : 0);
    if (c.id) {
      EXPECT_EQ(s.Requests("trophy", c.id), 1);
      EXPECT_EQ(SettingsStore::GetInt(c.key), 1);
    }
    // The unlock itself is immediate, while the notice is looked for after a few frames. Indexes
    // without a trophy must bring no notice.
    s.fx->Step(3);
    EXPECT_EQ(s.fx->NoticeCount("You have unlocked a trophy! It's saved until you sync..."), c.id ? 1 : 0);
  }
}

TEST(EasterEgg, ThePlayersBodyEarnsLazyDevOnceOtherCollidersNothing) {
  Show s;
  s.fx->Step(1);
  auto* egg = FindByName("Egg")->GetComponent<EasterEgg>();
  SceneObject* other = s.fx->Object("Creature");
  auto* otherCollider = s.fx->Add<BoxCollider>(other);
  auto* bodyCollider = s.fx->Add<BoxCollider>(s.body);  // lies far from the egg: only the hook is called
  // Tried first, while the key still reads 0, so the collider's owner is the one reason nothing is
  // sent.
  egg->OnTriggerEnter(*otherCollider);
  EXPECT_EQ(s.fx->Service().Count("trophy"), 0);
  egg->OnTriggerEnter(*bodyCollider);
  EXPECT_EQ(s.Requests("trophy", kLazyDev), 1);
  EXPECT_EQ(SettingsStore::GetInt("LazyDev"), 1);
  egg->OnTriggerEnter(*bodyCollider);
  EXPECT_EQ(s.fx->Service().Count("trophy"), 1) << "the key reads 1 now: nothing is sent";
  // The key is put back to 0 after the renaming, so the earned trophy no longer blocks the call
  // and the name "Dead" alone has to.
  s.Die();
  SettingsStore::SetInt("LazyDev", 0);
  egg->OnTriggerEnter(*bodyCollider);
  EXPECT_EQ(s.fx->Service().Count("trophy"), 1) << "a dead body is no longer the player";
}

}  // namespace
}  // namespace zk
