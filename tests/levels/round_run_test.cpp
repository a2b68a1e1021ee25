// A round of the arena begun during play (a restart) travels with its score: the run posted
// replays alone, in a world of its own, to the very state the round ended in; the best's run is
// kept beside it for the sync, and the round joins the last rounds kept.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/run_store.h"
#include "engine/core/scene_dump.h"
#include "engine/core/ui_actions.h"
#include "engine/core/object_address.h"
#include "engine/core/world.h"
#include "engine/headless/input_script.h"
#include "engine/headless/run_replay.h"
#include "tests/support/fake_game_service.h"

namespace zk::engine {
namespace {

// An input script that begins at a world frame of its own choosing (the round's first).
class LateScript : public InputSource {
 public:
  explicit LateScript(std::shared_ptr<InputScript> script) : script_(std::move(script)) {}
  void BeginAt(long long frame) { begin_ = frame; }
  InputFrame Sample(long long frame) override {
    return begin_ < 0 || frame < begin_ ? InputFrame() : script_->Sample(frame - begin_);
  }
  void RunActions(long long frame, World& world) override {
    if (begin_ >= 0 && frame >= begin_) script_->RunActions(frame - begin_, world);
  }

 private:
  std::shared_ptr<InputScript> script_;
  long long begin_ = -1;
};

// The state a dump shows, but for the world's frame count (the session's, not the round's).
nlohmann::json StateOf(const World& world) {
  nlohmann::json j = nlohmann::json::parse(DumpWorld(world, DumpNumbers::Exact));
  j.erase("frame");
  return j;
}

struct Session {
  std::shared_ptr<FakeGameService> service = std::make_shared<FakeGameService>();
  std::shared_ptr<MemoryDocuments> documents = std::make_shared<MemoryDocuments>();
  std::shared_ptr<LateScript> input;
  std::unique_ptr<World> world;

  explicit Session(const std::string& demo) {
    auto script = std::make_shared<InputScript>();
    std::string error;
    EXPECT_TRUE(script->Load(std::string(ZARNIK_ASSETS_DIR) + "/demo/" + demo, 1.0 / 60.0, error)) << error;
    input = std::make_shared<LateScript>(script);
    WorldConfig config;
    config.assetsDir = ZARNIK_ASSETS_DIR;
    config.roundScenes = {"ScoreMode"};
    config.version = "9.9.9";
    config.seed = 7;
    Devices devices;
    devices.gameService = service;
    devices.documents = documents;
    devices.input = input;
    service->session = FakeGameService::Session::Yes;
    service->succeed = true;
    world = std::make_unique<World>(config, devices);
  }
  const FakeGameService::Request* Posted() const {
    for (const auto& r : service->requests)
      if (r.kind == "score") return &r;
    return nullptr;
  }
};

TEST(RoundRun, ARoundBegunDuringPlayIsPostedWithARunThatReplaysAloneToTheSameState) {
  Session s("arena.input");
  ASSERT_TRUE(s.world->LoadScene("ScoreMode"));
  // A first round stood through for a while, then the arena is loaded again: the second round
  // is the one played, from a world that has run for some seconds already.
  s.world->StepFrames(150);
  s.world->RequestSceneLoad("ScoreMode");
  s.world->Step(1.0 / 60.0);
  s.input->BeginAt(s.world->FrameCount());
  for (int f = 0; f < 3000 && !s.Posted(); ++f) s.world->Step(1.0 / 60.0);
  const FakeGameService::Request* posted = s.Posted();
  ASSERT_TRUE(posted) << "the demo's round ends in a new best";
  ASSERT_TRUE(posted->run);
  const RunRecord& run = *posted->run;
  EXPECT_EQ(run.scene, "ScoreMode");
  EXPECT_EQ(run.version, "9.9.9");
  EXPECT_EQ(run.input.rfind("# scene: ScoreMode\n", 0), 0u);

  std::string error;
  WorldConfig alone;
  alone.assetsDir = ZARNIK_ASSETS_DIR;
  alone.roundScenes = {"ScoreMode"};
  auto replay = RunReplay::Open(run, alone, Devices{}, 1.0 / 60.0, error);
  ASSERT_TRUE(replay) << error;
  replay->Seek(replay->Length());
  EXPECT_EQ(StateOf(replay->GetWorld()), StateOf(*s.world))
      << nlohmann::json::diff(StateOf(replay->GetWorld()), StateOf(*s.world)).dump().substr(0, 3000);
}

TEST(RoundRun, TheBestsRunIsKeptBesideItAndTheSyncSendsIt) {
  Session s("arena.input");
  ASSERT_TRUE(s.world->LoadScene("ScoreMode"));
  s.input->BeginAt(0);
  for (int f = 0; f < 3000 && !s.Posted(); ++f) s.world->Step(1.0 / 60.0);
  ASSERT_TRUE(s.Posted() && s.Posted()->run);
  const RunRecord posted = *s.Posted()->run;
  const int score = s.Posted()->id;

  RunStore store(*s.documents);
  std::string error;
  const std::optional<RunRecord> kept = store.Best(error);
  ASSERT_TRUE(kept) << error;
  EXPECT_EQ(kept->input, posted.input);
  EXPECT_EQ(kept->seed, posted.seed);
  std::vector<std::string> problems;
  const std::vector<StoredRun> rounds = store.List(problems);
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_EQ(rounds[0].score, score);
  EXPECT_EQ(rounds[0].run.input, posted.input);

  // The main menu's sync sends the stored best with the run kept beside it.
  s.service->requests.clear();
  s.world->RequestSceneLoad("MainMenu");
  s.world->StepFrames(3);
  SceneObject* sync = FindByAddress(*s.world, "Sync Button");
  ASSERT_TRUE(sync);
  ASSERT_TRUE(ClickControl(*s.world, *sync));
  for (int f = 0; f < 120 && !s.Posted(); ++f) s.world->Step(1.0 / 60.0);
  ASSERT_TRUE(s.Posted());
  EXPECT_EQ(s.Posted()->id, score);
  ASSERT_TRUE(s.Posted()->run);
  EXPECT_EQ(s.Posted()->run->input, posted.input);
}

}  // namespace
}  // namespace zk::engine
