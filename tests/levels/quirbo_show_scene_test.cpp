// The streamer show "HTML 5" as the game ships it: the scene file (its name has a blank), its
// templates, the room's door, stage and nook, and the demo round played to a death and a
// restart, in process and by the headless runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/tools/assetgen/commentary_lines.h"
#include "enemies/quirbo.h"
#include "enemies/quirbo_colorful_ui.h"
#include "enemies/quirbo_solid.h"
#include "engine/headless/input_script.h"
#include "levels/easter_egg.h"
#include "levels/quirbo_door.h"
#include "levels/quirbo_manager.h"
#include "player/camera_attack.h"
#include "player/pause_menu.h"
#include "tests/support/asset_refs.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
// Set by the build. The paths below are made from it and rely on being defined later in the same
// file, since globals in one file are initialised in order.
const fs::path kAssets = ZARNIK_ASSETS_DIR;
// The blank is part of what is tested: the name has to survive scene loading, the input file's
// path and the runner's command line.
const std::string kScene = "HTML 5";
const fs::path kDemo = kAssets / "demo" / "HTML 5.input";
const std::string kGreeting = "sounds/voices/streamer/first_entry.ogg";

// A missing or broken file makes parse throw, which gtest reports as a failure of the test that
// asked.
nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return nlohmann::json::parse(ss.str());
}

// The loaded show, with the fixture's devices. Objects are looked up on every call, because a
// restart replaces them all.
class Show {
 public:
  // beforeLoad runs with the fixture in place but before the scene, so stored settings are there
  // when the scripts start. The fallback scene is where a request for a missing scene ends up; the
  // pause menu test depends on it.
  explicit Show(const std::function<void()>& beforeLoad = nullptr) {
    if (beforeLoad) beforeLoad();
    fx_.World().SetFallbackScene("ScoreMode");
    // The result is stored instead of asserted, because a fatal gtest assertion cannot be used in
    // a constructor. Tests check Loaded() before they touch the scene.
    loaded_ = fx_.World().LoadScene(kScene, &error_);
  }
  test::Fixture& Fx() { return fx_; }
  engine::World& World() { return fx_.World(); }
  bool Loaded() const { return loaded_; }
  const std::string& Error() const { return error_; }
  SceneObject* Find(const std::string& name) { return World().FindByName(name); }
  SceneObject* Body() { return World().FindWithTag("Player"); }
  // Assumes a loaded scene with its manager. Don't hold the reference across a reload, which
  // replaces the object.
  QuirboManager& Manager() { return *World().FindWithTag("MANAGER")->GetComponent<QuirboManager>(); }
  // Gives a readable marker instead of following a null pointer, so a missing object shows up in
  // the failed comparison.
  std::string TextOf(const std::string& name) {
    SceneObject* o = Find(name);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<no text on " + name + ">";
  }
  // Runs up to seconds * 60 frames, so 3 s is 180, and tests after each one. On true the world
  // stands in the very frame where the condition first held, which lets callers check what happens
  // one frame later. False means the time ran out.
  bool StepUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      fx_.Step();
      if (done()) return true;
    }
    return false;
  }
  // Picks the log lines that point to a broken scene. Callers compare the list with an empty one,
  // so a failure prints the lines themselves. A line with two of the marks is listed twice.
  std::vector<std::string> FaultLines() {
    std::vector<std::string> out;
    for (const std::string& l : World().LogLines())
      for (const char* mark : {"Error", "not loaded", "Animator controller", "no such", "no template", "no object",
                               "Spawner", "palette", "DyingHTML"})
        if (l.find(mark) != std::string::npos) out.push_back(l);
    return out;
  }

 private:
  test::Fixture fx_;
  bool loaded_ = false;
  std::string error_;
};

// The show's templates are found by file name, so a new Quirbo_ or Show_ file is covered without
// touching the tests. rfind with position 0 is a prefix test. The names are sorted because a
// directory is read in no fixed order.
std::vector<std::string> ShowTemplates() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(kAssets / "templates")) {
    const std::string n = e.path().stem().string();
    if (n.rfind("Quirbo_", 0) == 0 || n.rfind("Show_", 0) == 0 || n == "Fx_Puff") names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// --- the files --------------------------------------------------------------------------------

TEST(StreamerShowFiles, TheSceneWhoseNameHasABlankLoadsAndRunsWithoutAFault) {
  Show s;
  ASSERT_TRUE(s.Loaded()) << s.Error();
  EXPECT_EQ(s.World().SceneName(), "HTML 5");
  // Five seconds of play, so that faults logged by the scripts while running count as well as
  // those from loading.
  s.Fx().StepSeconds(5);
  EXPECT_EQ(s.FaultLines(), std::vector<std::string>{});
}

TEST(StreamerShowFiles, EveryPictureSoundAndControllerItNamesExists) {
  std::vector<fs::path> files{kAssets / "scenes" / "HTML 5.json"};
  for (const std::string& t : ShowTemplates()) files.push_back(kAssets / "templates" / (t + ".json"));
  // The scene and at least seven templates. Without this and the count of names below, a wrong
  // folder or an empty search could pass with nothing checked.
  ASSERT_GE(files.size(), 8u);
  int checked = 0;
  for (const fs::path& file : files) checked += test::ExpectNamedFilesExist(file);
  EXPECT_GT(checked, 60);
}

TEST(StreamerShowFiles, TheCommentarySubtitlesAreWhatTheClipsShout) {
  // Two tables kept in different places are compared entry by entry: the subtitles shown in the
  // game and the lines the commentary clips are made from.
  for (std::size_t i = 0; i < QuirboManager::kCommentaryLines.size(); ++i) {
    const auto& spoken = zarnik::assetgen::kCommentaryLines[i];
    EXPECT_STREQ(QuirboManager::kCommentaryLines[i], spoken.line) << i;
    // The bubble's word starts the line, as he shouts it.
    std::string start = std::string(spoken.line).substr(0, std::string(spoken.bubble).size());
    // The lambda takes an unsigned char because toupper is undefined for negative values other
    // than EOF.
    std::transform(start.begin(), start.end(), start.begin(), [](unsigned char c) { return std::toupper(c); });
    EXPECT_EQ(start, spoken.bubble) << i;
  }
}

TEST(StreamerShowFiles, TheStreamersVoiceTableMatchesTheSubtitlesAndItsClipsExist) {
  // The table lies in the source tree beside the assets folder, so the assets path must not end in
  // a slash: parent_path would then merely drop the slash.
  std::ifstream in(kAssets.parent_path() / "app" / "tools" / "assetgen" / "voices" / "streamer.tsv");
  ASSERT_TRUE(in) << "the voice table";
  std::map<std::string, std::string> spoken;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // The name stands before the first tab and the text after the second; the column between is
    // not used here. With no tab at all, a is npos and a + 1 wraps to 0, so b is npos too and the
    // ASSERT catches both kinds of short line.
    const auto a = line.find('\t'), b = line.find('\t', a + 1);
    ASSERT_NE(b, std::string::npos) << line;
    spoken[line.substr(0, a)] = line.substr(b + 1);
  }
  // Spoken as written, but for the smiley and the stage direction.
  auto plain = [](std::string t) {
    for (const char* drop : {" :)", "*"})
      for (auto at = t.find(drop); at != std::string::npos; at = t.find(drop)) t.erase(at, std::string(drop).size());
    t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == '!' || c == ',' || c == '.'; }), t.end());
    return t;
  };
  // One greeting and ten restart lines. The lookups below use operator[], which would add an empty
  // entry for a missing name; the comparison then fails, as the expected line is not empty.
  ASSERT_EQ(spoken.size(), 11u);
  EXPECT_EQ(plain(spoken["first_entry"]), plain(QuirboManager::kFirstEntryLine));
  for (int k = 0; k < 10; ++k) {
    const std::string name = "restart_" + std::to_string(k);
    EXPECT_EQ(plain(spoken[name]), plain(QuirboManager::kRestartLines[k])) << name;
  }
  // The size limit catches clips that exist but hold next to nothing.
  for (const auto& [name, text] : spoken)
    EXPECT_GT(fs::file_size(kAssets / "sounds" / "voices" / "streamer" / (name + ".ogg")), 4000u) << name;
}

TEST(StreamerShowFiles, EveryCreatureTileAndBulletTemplateBuildsInTheShow) {
  Show s;
  ASSERT_TRUE(s.Loaded()) << s.Error();
  // No creatures of the show's own, so that a fault in the log belongs to the templates placed
  // here.
  s.Manager().spawner.MaxNumber = 0;
  float x = -8;
  for (const std::string& name : ShowTemplates()) {
    SCOPED_TRACE(name);
    const Vec3 at{x, 0.1f, 6};
    // Copies stand two units apart along x, starting at -8, so that neighbours are not built on
    // the same spot.
    x += 2;
    SceneObject* copy = s.World().Instantiate(TemplateRef{name}, nullptr, &at, nullptr);
    // An ASSERT because the copy is used next; the last log line is added to the message as the
    // likeliest reason.
    ASSERT_NE(copy, nullptr) << (s.World().LogLines().empty() ? "" : s.World().LogLines().back());
    EXPECT_EQ(copy->Name(), name);
  }
  // Instantiating is half the test: a few frames let the new scripts run before the log is
  // searched.
  s.Fx().Step(3);
  EXPECT_EQ(s.FaultLines(), std::vector<std::string>{});
}

// --- the scene's parts ------------------------------------------------------------------------

TEST(StreamerShowScene, RolesAndReferencesAreWhereTheScriptsLookForThem) {
  Show s;
  ASSERT_TRUE(s.Loaded()) << s.Error();
  s.Fx().Step(2);
  SceneObject* body = s.Body();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->Name(), "FPSController");
  SceneObject* cam = s.World().FindWithTag("MainCamera");
  // The cast goes through FirstScript, so the order of the camera's components is tested too:
  // CameraAttack has to come first.
  auto* player = dynamic_cast<CameraAttack*>(cam->FirstScript());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->ThisScene, "HTML 5") << "the death panel starts the show again";
  auto* pause = FindObjectOfType<PauseMenu>();
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->ThisScene, "HTML 5") << "which also sends the exit to the web menu";
  ASSERT_NE(s.World().FindWithTag("AITarget"), nullptr);
  EXPECT_TRUE(GameService::InterfacePresent());

  QuirboManager& m = s.Manager();
  // Same rule for the manager: its controller must be the first script on the object.
  EXPECT_EQ(static_cast<Script*>(&m), s.World().FindWithTag("MANAGER")->FirstScript());
  EXPECT_EQ(m.Player.Get(), body);
  EXPECT_EQ(&m.PlayerCode->Object(), cam);
  ASSERT_EQ(m.DyingHTML.size(), 10u);
  // Clip k must sit at index k, because the controller's lines and voices share one index.
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(m.DyingHTML[k].path, "sounds/voices/streamer/restart_" + std::to_string(k) + ".ogg");
  ASSERT_TRUE(m.commentary);
  EXPECT_EQ(m.commentary->Object().Name(), "Commentary");
  ASSERT_TRUE(m.MyAnimator && m.AnimatedScoreTextAnimator && m.MusicPlayer && m.MyVoice && m.Subtitle);
  EXPECT_TRUE(m.MusicPlayer->Loop());
  EXPECT_EQ(m.Object().GetComponent<BoxCollider>()->IsTrigger(), true) << "the room's trigger";
  // The creature lists: rushers and a shooter among the faces, and the masher.
  bool rusher = false, shooter = false;
  for (const TemplateRef& t : m.table.Faces) {
    const nlohmann::json j = ReadJson(kAssets / "templates" / (t.name + ".json"));
    // Shooters and rushers are told apart by their data: a template whose first component lists
    // "barrels" is a shooter. The Faces list has to hold at least one of both.
    const bool barrels = j["components"][0].contains("barrels");
    (barrels ? shooter : rusher) = true;
  }
  EXPECT_TRUE(rusher);
  EXPECT_TRUE(shooter);
  EXPECT_EQ(m.table.Masher.name, "Quirbo_Masher");
  for (const auto& p : m.spawner.SpawnPoints) {
    RayHit hit;
    ASSERT_TRUE(p);
    // Looks down from half a unit above the spawn point over a length of 2; the first thing hit
    // must be a stage tile, or creatures would appear over the drop or off the stage.
    EXPECT_TRUE(Physics::Raycast(p->Position() + Vec3(0, 0.5f, 0), {0, -1, 0}, 2, Physics::DefaultRaycastLayers(), hit))
        << p->Name();
    EXPECT_NE(hit.object->Name().find("Platform"), std::string::npos) << p->Name() << " stands on the stage";
  }
  // The stage: tiles named for the player's ray, each with its own tile Script first.
  int tiles = 0;
  for (SceneObject* o : s.World().Objects()) {
    // Tiles are recognised by their component, and the name is then checked, so a tile that was
    // named wrongly is found instead of being passed over.
    auto* solid = o->GetComponent<QuirboSolid>();
    if (!solid) continue;
    ++tiles;
    EXPECT_NE(o->Name().find("Platform"), std::string::npos) << o->Name();
    EXPECT_EQ(o->FirstScript(), solid);
    EXPECT_EQ(solid->myRenderer.Get(), o->GetComponent<MeshRenderer>());
    EXPECT_TRUE(solid->ManagerCode);
  }
  // 8 * 8 = 64 places less the one left open as the drop.
  EXPECT_EQ(tiles, 63) << "an eight by eight stage with its drop";
  auto* egg = s.Find("Nook")->GetComponent<EasterEgg>();
  ASSERT_NE(egg, nullptr);
  EXPECT_EQ(egg->managerCode.Get(), static_cast<Script*>(&m));
  auto* flicker = FindObjectOfType<QuirboColorfulUI>();
  ASSERT_NE(flicker, nullptr);
  // Lower limits only: the scene may gain texts, pictures and colours without breaking the test.
  EXPECT_GE(flicker->texts.size(), 2u);
  EXPECT_GE(flicker->images.size(), 4u);
  EXPECT_GE(flicker->colors.size(), 6u);
}

TEST(StreamerShowScene, TheDoorOpensAtTheThresholdAndClosesBehindThePlayer) {
  Show s;
  ASSERT_TRUE(s.Loaded()) << s.Error();
  s.Fx().Step(2);
  SceneObject* leaf = s.Find("Door_Leaf");
  // A copy taken while the door is shut; the leaf's later heights are measured against it.
  const Vec3 shut = leaf->Position();
  EXPECT_TRUE(leaf->GetComponent<BoxCollider>()->Enabled());
  // Walks by real input instead of being placed, so the corridor, the door's collider and the
  // room's trigger all take part.
  s.Fx().Input().SetAxis("Vertical", 1);
  ASSERT_TRUE(s.StepUntil([&] { return s.Manager().opened; }, 3));
  // Read in the frame the door opened: the player must still be in the corridor, with the room's
  // trigger, and so done, yet to come.
  EXPECT_LT(s.Body()->Position().z, -13.3f) << "opened on the corridor's side";
  EXPECT_FALSE(s.Manager().done);
  EXPECT_EQ(s.Fx().Audio().CountOf("sounds/show/door.wav"), 1);
  ASSERT_TRUE(s.StepUntil([&] { return s.Manager().done; }, 3)) << "the player walks through the open door";
  // Also read in the frame it became true: the leaf has to be well up by the time the player
  // reaches the trigger.
  EXPECT_GT(leaf->Position().y, shut.y + 2) << "the leaf went up";
  EXPECT_GT(s.Body()->Position().z, -12.f);
  // The door was open before the trigger was entered, so this trophy must not be earned on the
  // normal way in.
  EXPECT_EQ(SettingsStore::GetInt("Stupid"), 0);
  EXPECT_EQ(s.Fx().Audio().CountOf("sounds/show/music_show.ogg"), 1);
  s.Fx().Input().SetAxis("Vertical", 0);
  // Time for the leaf to come down again and for the first creature to appear, with the player
  // standing still.
  s.Fx().StepSeconds(1.5);
  EXPECT_NEAR(leaf->Position().y, shut.y, 1e-3f) << "shut behind the player";
  EXPECT_TRUE(leaf->GetComponent<BoxCollider>()->Enabled());
  EXPECT_GT(s.Manager().spawner.Num, 0) << "the creatures come";
}

TEST(StreamerShowScene, StandingOnAGreenTilePaysARedOneCosts) {
  for (int colour : {1, -1, 0}) {
    SCOPED_TRACE(colour);
    Show s;
    ASSERT_TRUE(s.Loaded()) << s.Error();
    // Without creatures the tile is the one thing here that changes the score.
    s.Manager().spawner.MaxNumber = 0;
    s.Fx().Step(1);
    SceneObject* tile = s.Find("Platform_2_5");
    auto* solid = tile->GetComponent<QuirboSolid>();
    const Vec3 t = tile->Position();
    // Puts the body on the middle of the tile, so no neighbouring tile is stood on.
    s.Body()->SetPosition({t.x, 0.92f, t.z});
    // The colour is forced after the first frame and read in the next: 1 pays 10000, -1 costs
    // 20000 and 0 changes nothing. The tile goes into Waiting in all three cases, 0 included.
    solid->isGood = colour;
    s.Fx().Step(1);
    EXPECT_EQ(s.Manager().Score, colour == 1 ? 10000 : colour == -1 ? -20000 : 0);
    EXPECT_TRUE(solid->Waiting);
    EXPECT_EQ(s.TextOf("BigText").empty(), false);
  }
}

TEST(StreamerShowScene, AShooterInFrontOfThePlayerHitsWithFifteenABulletAndARedRusherBursts) {
  Show s;
  ASSERT_TRUE(s.Loaded()) << s.Error();
  s.Manager().spawner.MaxNumber = 0;
  s.Fx().Step(1);
  // Player at the origin, shooter eight units up the z axis and turned by 180 degrees about y, so
  // that it looks back along z at him.
  s.Body()->SetPosition({0, 0.92f, 0});
  const Vec3 at{0, 0.1f, 8};
  const Quat facing = EulerDegrees({0, 180, 0});  // toward the player
  SceneObject* shooter = s.World().Instantiate(TemplateRef{"Quirbo_Shooter"}, nullptr, &at, &facing);
  ASSERT_NE(shooter, nullptr);
  auto& player = *dynamic_cast<CameraAttack*>(s.World().FindWithTag("MainCamera")->FirstScript());
  ASSERT_TRUE(s.StepUntil([&] { return player.HP < 100; }, 6)) << "the volleys reach the player";
  // Goes on past the first hit so that several bullets may land. The loss must then be a multiple
  // of 15: an HP of 70, for example, means 30 lost, or two bullets.
  s.Fx().StepSeconds(2);
  EXPECT_EQ((100 - player.HP) % 15, 0) << "15 a bullet: " << player.HP;
  EXPECT_FALSE(shooter->GetComponent<Quirbo>()->done) << "shooters never burst";

  // The far corner, about 11 units from the player, so the burst cannot come from having reached
  // him.
  const Vec3 far{-8, 0.1f, -8};
  SceneObject* rusher = s.World().Instantiate(TemplateRef{"Quirbo_Rusher"}, nullptr, &far, nullptr);
  auto* q = rusher->GetComponent<Quirbo>();
  // Two frames for the rusher to start up; it begins green, which the next check makes sure of.
  s.Fx().Step(2);
  ASSERT_TRUE(q->isGood);
  // Bursting takes both standing still and being red. With the first supplied here, the wait below
  // ends when the colour changes.
  q->MyAgent->Stop();  // held still, as when it has reached its target
  ASSERT_TRUE(s.StepUntil([&] { return q->done; }, 8)) << "it bursts once it turns red";
  EXPECT_FALSE(q->isGood);
  // The burst also switches the agent off, so the rusher no longer moves.
  EXPECT_FALSE(q->MyAgent->Enabled());
}

// A rusher that has walked up to the standing player keeps asking for the player's place while
// it leans on him and nudges him about; once it turns red it bursts where it stands.
TEST(StreamerShowScene, ARusherStandingAtThePlayerBurstsAsSoonAsItTurnsRed) {
  Show s;
  ASSERT_TRUE(s.Loaded()) << s.Error();
  s.Manager().spawner.MaxNumber = 0;
  s.Fx().Step(1);
  s.Body()->SetPosition({0, 0.92f, 0});
  // About 1.7 units from the player on the ground, near enough to arrive while still green.
  const Vec3 near{-1.2f, 0.1f, -1.2f};
  SceneObject* rusher = s.World().Instantiate(TemplateRef{"Quirbo_Rusher"}, nullptr, &near, nullptr);
  auto* q = rusher->GetComponent<Quirbo>();
  // Three things at once: still green, no longer Waiting, and slow. Speed is compared with 0.85
  // instead of 0 because the rusher keeps moving a little as it leans on the player.
  ASSERT_TRUE(s.StepUntil([&] { return q->isGood && !q->Waiting && glm::length(q->MyAgent->Velocity()) < 0.85f; }, 6))
      << "it reaches the player while still green and stands there";
  EXPECT_FALSE(q->done) << "no burst while green";
  // Returns in the frame where the colour changes, so the single step after it really is the next
  // frame.
  ASSERT_TRUE(s.StepUntil([&] { return !q->isGood; }, 7));
  s.Fx().Step(1);
  EXPECT_TRUE(q->done) << "red and standing: it bursts on the next frame";
  EXPECT_FALSE(q->MyAgent->Enabled());
  // The length is taken in three dimensions, so the difference in height between the two objects
  // uses up part of the 1.5.
  EXPECT_LT(glm::length(rusher->Position() - s.Body()->Position()), 1.5f) << "where it stood, at the player";
}

TEST(StreamerShowScene, TheHiddenNookBehindTheStartEarnsLazyDev) {
  Show s;
  ASSERT_TRUE(s.Loaded()) << s.Error();
  s.Fx().Step(2);
  // Backwards from the start, through real movement and the trigger, unlike the unit test that
  // calls the hook itself.
  s.Fx().Input().SetAxis("Vertical", -1);
  ASSERT_TRUE(s.StepUntil([&] { return SettingsStore::GetInt("LazyDev") == 1; }, 3)) << "walked back into the nook";
  // The key alone could have been set by other means; the single request with the trophy's id
  // shows that the manager passed it on.
  EXPECT_EQ(s.Fx().Service().Count("trophy"), 1);
  EXPECT_EQ(s.Fx().Service().requests.back().id, 111195);
}

TEST(StreamerShowScene, ThePauseMenusExitAsksForTheWebMenuAndAMissingOneIsHandledAsEverywhere) {
  Show s;
  ASSERT_TRUE(s.Loaded()) << s.Error();
  s.Fx().Step(2);
  // Released first so that the press is a fresh one, held for one frame, then released for another
  // so that the menu is not toggled again.
  s.Fx().Input().Release("Cancel");
  s.Fx().Input().Press("Cancel");
  s.Fx().Step(1);
  s.Fx().Input().Release("Cancel");
  s.Fx().Step(1);
  ASSERT_TRUE(s.Find("PausePanel")->ActiveInHierarchy());
  // Clicked directly, without a pointer. The two frames after it let the requested scene be
  // loaded.
  s.Find("Exit Button")->GetComponent<Button>()->Click();
  s.Fx().Step(2);
  // Both outcomes are valid: with the web menu among the assets it must be loaded, and without it
  // the world falls back to "ScoreMode", as set in Show's constructor, and names the missing scene
  // in the log.
  const bool webMenu = fs::exists(kAssets / "scenes" / "MainMenuWebGL.json");
  EXPECT_EQ(s.World().SceneName(), webMenu ? "MainMenuWebGL" : "ScoreMode");
  if (!webMenu) {
    bool told = false;
    for (const auto& l : s.World().LogLines()) told |= l.find("MainMenuWebGL") != std::string::npos;
    EXPECT_TRUE(told) << "the missing scene is named in the log";
  }
}

// --- the demo round ---------------------------------------------------------------------------

// The demo played in process: the same world the headless runner makes (seed 1, 1/60 s),
// with recording devices, so its voices, videos and service calls can be read.
struct DemoRun {
  // The devices are shared with the world but held here by their own types, so a test can read
  // what they recorded, even after the scene was loaded again.
  std::shared_ptr<engine::InputScript> script = std::make_shared<engine::InputScript>();
  std::shared_ptr<engine::RecordingAudio> audio = std::make_shared<engine::RecordingAudio>();
  std::shared_ptr<engine::RecordingVideo> video = std::make_shared<engine::RecordingVideo>();
  std::shared_ptr<engine::FakeGameService> service = std::make_shared<engine::FakeGameService>();
  std::shared_ptr<engine::MemorySettingsBackend> store = std::make_shared<engine::MemorySettingsBackend>();
  std::unique_ptr<engine::World> world;
  std::string root;

  DemoRun() {
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name into it.
    char tmpl[] = "/tmp/zarnik-show-XXXXXX";
    root = ::mkdtemp(tmpl);
    std::string error;
    // The step length is handed to the script and has to match the world's frame of 1/60 s, or its
    // inputs would fall in the wrong frames.
    EXPECT_TRUE(script->Load(kDemo.string(), 1.0 / 60, error)) << error;
    engine::WorldConfig cfg;
    cfg.assetsDir = kAssets.string();
    cfg.dataDir = root + "/data";
    cfg.seed = 1;
    engine::Devices dev;
    dev.input = script;
    dev.audio = audio;
    dev.video = video;
    dev.gameService = service;
    dev.settings = store;
    world = std::make_unique<engine::World>(cfg, dev);
    // EXPECT, since a constructor cannot hold a fatal assertion. The scene is loaded last, once
    // the world has its devices.
    EXPECT_TRUE(world->LoadScene(kScene, &error)) << error;
  }
  ~DemoRun() {
    // The world goes first because its data folder lies inside root. The error code keeps
    // remove_all from throwing out of a destructor.
    world.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  QuirboManager& Manager() { return *world->FindWithTag("MANAGER")->GetComponent<QuirboManager>(); }
  std::string Subtitle() { return world->FindByName("Subtitle")->GetComponent<Text>()->text; }
  // The voice clips among the sounds played, in order. With from set to an earlier size of plays,
  // just what came later is listed, which separates the restart's voices from the first round's.
  std::vector<std::string> Voices(std::size_t from = 0) const {
    std::vector<std::string> out;
    for (std::size_t i = from; i < audio->plays.size(); ++i)
      if (audio->plays[i].clip.path.rfind("sounds/voices/", 0) == 0) out.push_back(audio->plays[i].clip.path);
    return out;
  }
};

TEST(StreamerShowDemo, ARoundToItsDeathAndARestartWithTheStreamersVoiceAndTheCommentary) {
  DemoRun d;
  engine::World& w = *d.world;
  w.StepFrames(1);
  EXPECT_EQ(d.Subtitle(), QuirboManager::kFirstEntryLine);
  EXPECT_EQ(d.Voices(), std::vector<std::string>{kGreeting}) << "the greeting, on the first entry only";
  EXPECT_EQ(w.Store().GetInt("HTMLFirstTime"), 1);

  // The round: in through the door, points from the stage and the creatures, the praise flashes.
  std::set<std::string> flashes;
  std::set<int> scores;
  bool dead = false;
  // At most 21 s, or 1260 frames, ending at the death. Text and score are sampled after each
  // frame, so short flashes between two checks of the test are not lost.
  for (int i = 0; i < 21 * 60 && !dead; ++i) {
    w.StepFrames(1);
    flashes.insert(w.FindByName("BigText")->GetComponent<Text>()->text);
    scores.insert(d.Manager().Score);
    dead = d.Manager().finished;
  }
  ASSERT_TRUE(dead) << "the demo walks into the drop";
  EXPECT_TRUE(d.Manager().opened);
  EXPECT_TRUE(d.Manager().done);
  int praise = 0, marks = 0;
  for (const std::string& f : flashes) {
    praise += std::count_if(QuirboManager::kPraise.begin(), QuirboManager::kPraise.end(),
                            [&](const char* p) { return f == p; });
    // A loss or a zero shows as an amount with a mark, like "-400!" or "0!", so the first
    // character separates these from praise words that also end in a mark.
    marks += !f.empty() && f.back() == '!' && (f[0] == '-' || f[0] == '0');
  }
  EXPECT_GE(praise, 3) << "praise words flash";
  EXPECT_GE(marks, 1) << "and so do losses";
  EXPECT_GT(scores.size(), 5u);
  int killed = 0;
  // A hit creature is counted by its sound, as the creature itself may be gone from the scene by
  // now.
  for (const auto& p : d.audio->plays) killed += p.clip.path.rfind("sounds/show/boing_", 0) == 0;
  EXPECT_GT(killed, 0) << "the shots hit creatures";

  // The death: the angry commentary, the best score (a negative run counts), the upload.
  const int score = d.Manager().Score;
  ASSERT_EQ(d.video->played.size(), 1u);
  const std::string& file = d.video->played[0];
  EXPECT_EQ(file.rfind("Angery_", 0), 0u) << file;
  // The last eight characters are " (1).mp4"; together with the prefix this checks the form of the
  // name without fixing which commentary was drawn.
  EXPECT_EQ(file.substr(file.size() - 8), " (1).mp4");
  EXPECT_TRUE(w.FindByName("Commentary")->ActiveInHierarchy());
  // The run began with an empty store, so its score becomes the best whether it is positive or
  // negative.
  EXPECT_EQ(w.Store().GetInt("HighScore"), score);
  ASSERT_EQ(d.service->Count("score"), 1);
  EXPECT_EQ(d.service->requests.back().extra, "Cheating (1: Yes, 0: No): 0");
  // The outcome of the round is not fixed here, so the trophy for a negative score is asked for
  // only when the score is below zero.
  if (score < 0) {
    EXPECT_EQ(w.Store().GetInt("WorseThanPotato"), 1);
  }

  // Enter on the death panel: the show again, with a restart line spoken and shown.
  const std::size_t before = d.audio->plays.size();
  // Waits up to 4 s for the script's key press. Manager() is looked up again on each turn, so
  // finished reads false as soon as the new scene's controller is there.
  for (int i = 0; i < 4 * 60 && d.Manager().finished; ++i) w.StepFrames(1);
  ASSERT_FALSE(d.Manager().finished) << "the scene was loaded again";
  // Lets the new scene's scripts start, so that the subtitle and the voice are in place.
  w.StepFrames(2);
  EXPECT_EQ(w.SceneName(), "HTML 5");
  EXPECT_EQ(d.Manager().Score, 0);
  const std::string line = d.Subtitle();
  const auto& table = QuirboManager::kRestartLines;
  // As in the controller's own test, the subtitle's index in the table names the clip that must
  // have been spoken.
  const auto at = std::find_if(table.begin(), table.end(), [&](const char* l) { return line == l; });
  ASSERT_NE(at, table.end()) << line;
  const std::string voice = "sounds/voices/streamer/restart_" + std::to_string(at - table.begin()) + ".ogg";
  const std::vector<std::string> spoken = d.Voices(before);
  // Searched for instead of compared with the whole list, since other voice clips may have played
  // between the death and the restart.
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), voice), spoken.end()) << "the line's own voice";
  EXPECT_FALSE(w.FindByName("Commentary")->ActiveSelf()) << "the commentary waits for the next death";
  EXPECT_FALSE(w.FindByName("Commentary")->GetComponent<AudioSource>()->IsPlaying()) << "and the greeting is cut";
  EXPECT_EQ(w.Store().GetInt("HighScore"), score) << "kept across the restart";
}

// Reads the whole file unchanged. A file that cannot be opened gives an empty string, which the
// searches for expected text, or the JSON parser, then turn into a failure.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Reads a trace: one JSON object per line.
std::vector<nlohmann::json> ReadTrace(const fs::path& p) {
  std::vector<nlohmann::json> out;
  std::ifstream in(p);
  // Blank lines are skipped; a line that is cut short makes parse throw and so fails the test.
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST(StreamerShowDemo, TheHeadlessRunnerPlaysItByNamesWithBlanksTracesVoicesVideoAndServiceCalls) {
  char tmpl[] = "/tmp/zarnik-show-run-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  fs::create_directories(dir / "data");
  // Paths and the scene name are quoted one by one, as the shell would otherwise split "HTML 5" in
  // two. The runner's own output is thrown away; the log, trace and dump files are what is
  // examined.
  const std::string cmd = std::string("\"") + ZARNIK_BINARY + "\" --headless --scene \"HTML 5\" --input \"" +
                          kDemo.string() + "\" --data-dir \"" + (dir / "data").string() + "\" --dump \"" +
                          (dir / "dump.json").string() + "\" --trace \"" + (dir / "trace.jsonl").string() +
                          "\" --log \"" + (dir / "log.txt").string() + "\" --service succeed > /dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  // system returns a wait status, not an exit code. A run ended by a signal has no exit code, so
  // this has to hold before the next line means anything.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string log = ReadFile(dir / "log.txt");
  // The log is printed on failure, which spares a second run to find out what went wrong.
  EXPECT_EQ(log.find("Error"), std::string::npos) << log;
  EXPECT_EQ(log.find("Input script line"), std::string::npos) << log;
  EXPECT_NE(log.find("Score Add Successful."), std::string::npos) << log;
  EXPECT_NE(log.find("Notice: Your Score is uploaded successfully!"), std::string::npos) << log;

  // The trace, in order: the greeting; the death's music stop, commentary and upload; the
  // reload, with the greeting cut and a restart line spoken.
  const std::vector<nlohmann::json> trace = ReadTrace(dir / "trace.jsonl");
  ASSERT_GT(trace.size(), 20u);
  // Index of the first matching event at or after from, or trace.size() when there is none.
  // Starting each search at the previous find is what checks the order of events.
  auto find = [&](std::size_t from, const std::function<bool(const nlohmann::json&)>& match) {
    for (std::size_t i = from; i < trace.size(); ++i)
      if (match(trace[i])) return i;
    return trace.size();
  };
  // value() with a default, because events carry different keys and a missing one should simply
  // not match.
  auto is = [](const nlohmann::json& e, const char* event) { return e.value("event", "") == event; };
  const std::size_t greeting = find(0, [&](const auto& e) { return is(e, "sound.play") && e.value("clip", "") == kGreeting; });
  ASSERT_LT(greeting, trace.size()) << "the greeting is spoken";
  const std::size_t video = find(greeting, [&](const auto& e) { return is(e, "video.play"); });
  ASSERT_LT(video, trace.size()) << "an angry commentary at the death";
  const std::string file = trace[video].value("file", "");
  bool named = false;
  // Asks the controller for its own five file names, so the trace is held to the names the game
  // uses.
  for (int n = 1; n <= 5; ++n) named |= file == QuirboManager::CommentaryFile(n);
  EXPECT_TRUE(named) << file;
  EXPECT_TRUE(fs::exists(kAssets / "media" / file)) << file;
  EXPECT_EQ(trace[video].value("object", ""), "Canvas/Commentary");
  const std::size_t musicStop = find(greeting, [&](const auto& e) {
    return is(e, "sound.stop") && e.value("clip", "") == "sounds/show/music_show.ogg";
  });
  // When no stop is found the index is trace.size(), which is larger than video, so a missing stop
  // fails here as well.
  EXPECT_LE(musicStop, video) << "the music stops first";
  const std::size_t upload = find(video, [&](const auto& e) {
    return is(e, "service.call") && e.value("operation", "") == "score";
  });
  ASSERT_LT(upload, trace.size());
  EXPECT_EQ(trace[upload].value("extra", ""), "Cheating (1: Yes, 0: No): 0");
  // The default of -1 keeps a missing "table" from passing as table 0.
  EXPECT_EQ(trace[upload].value("table", -1), 0);
  const int score = trace[upload].value("score", 0);
  EXPECT_EQ(trace[upload].value("display", ""), std::to_string(score));
  // Searched from the upload on, so the first loading of the scene is not taken for the restart.
  const std::size_t reload = find(upload, [&](const auto& e) { return is(e, "scene.loaded"); });
  ASSERT_LT(reload, trace.size()) << "Enter on the death panel starts the show again";
  std::string restartClip;
  // Runs to the end of the trace: it keeps the last restart clip spoken, and also makes sure that
  // no commentary is played in the new round.
  for (std::size_t i = reload; i < trace.size(); ++i) {
    const std::string clip = trace[i].value("clip", "");
    if (is(trace[i], "sound.play") && clip.rfind("sounds/voices/streamer/restart_", 0) == 0) restartClip = clip;
    EXPECT_FALSE(is(trace[i], "video.play")) << "no commentary after the restart";
  }
  ASSERT_FALSE(restartClip.empty()) << "a restart line is spoken";
  // The character after the prefix is the line's number; a single digit is enough for ten lines.
  // The range checks protect the table lookup further down.
  const int k = restartClip[std::string("sounds/voices/streamer/restart_").size()] - '0';
  ASSERT_GE(k, 0);
  ASSERT_LT(k, 10);

  // The dump: the show started again, its subtitle the line of the voice, the screen hidden.
  const nlohmann::json dump = nlohmann::json::parse(ReadFile(dir / "dump.json"));
  EXPECT_EQ(dump["scene"], "HTML 5");
  std::string subtitle;
  // Both start with the failing value, so an object that is missing from the dump cannot pass.
  bool restarted = false, commentaryShown = true;
  for (const auto& o : dump["objects"]) {
    for (const auto& sc : o.value("scripts", nlohmann::json::array()))
      if (sc["type"] == "QuirboManager") restarted = !sc["fields"]["finished"].get<bool>() && sc["fields"]["Score"] == 0;
    if (o.value("path", "") == "Canvas/Subtitle")
      for (const auto& w : o.value("widgets", nlohmann::json::array()))
        if (w["kind"] == "Text") subtitle = w["text"];
    if (o.value("path", "") == "Canvas/Commentary") commentaryShown = o["active"].get<bool>();
  }
  EXPECT_TRUE(restarted);
  // Joins the two outputs: the clip in the trace and the text in the dump have to belong to the
  // same line.
  EXPECT_EQ(subtitle, QuirboManager::kRestartLines[k]);
  EXPECT_FALSE(commentaryShown);
  const nlohmann::json settings = nlohmann::json::parse(ReadFile(dir / "data" / "settings.json"));
  // dump() without an indent writes no blanks after the colons, which the searches below rely on.
  const std::string stored = settings.dump();
  EXPECT_NE(stored.find("\"HTMLFirstTime\":1"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"HighScore\":" + std::to_string(score)), std::string::npos) << stored;
  // Reached when no ASSERT stopped the test; after such a stop the folder stays, with its log,
  // trace and dump.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zk
