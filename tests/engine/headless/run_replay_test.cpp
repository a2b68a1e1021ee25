// Watching a run: a seek (replaying to a frame without drawing) leaves the world exactly as
// playing to that frame does, and the timeline's marks fall where the trace's events are.
#include "engine/headless/run_replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/scene_dump.h"
#include "engine/headless/input_script.h"
#include "levels/score_mode.h"

namespace zk::engine {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

WorldConfig ArenaConfig() {
  WorldConfig config;
  config.assetsDir = ZARNIK_ASSETS_DIR;
  config.roundScenes = {"ScoreMode"};
  return config;
}

// A demo of the arena as a run, up to `frames` of it (the bot's round is five minutes long).
RunRecord ArenaRun(const std::string& demo, std::uint64_t seed, long long frames = -1) {
  std::stringstream in(ReadFile(std::string(ZARNIK_ASSETS_DIR) + "/demo/" + demo));
  std::string input, line;
  while (std::getline(in, line)) {
    char* end = nullptr;
    const long long at = std::strtoll(line.c_str(), &end, 10);
    if (frames >= 0 && end != line.c_str() && *end != 's' && at >= frames) break;
    input += line + "\n";
  }
  return RunRecord{input, seed, "ScoreMode", "test"};
}

std::unique_ptr<RunReplay> Open(const RunRecord& run) {
  std::string error;
  auto replay = RunReplay::Open(run, ArenaConfig(), Devices{}, 1.0 / 60.0, error);
  EXPECT_TRUE(replay) << error;
  return replay;
}

std::string Dump(World& world) { return DumpWorld(world, DumpNumbers::Exact); }

TEST(RunReplay, SeekingToAFrameLeavesTheWorldAsPlayingToItDoes) {
  struct Case {
    const char* name;
    long long before;  // played (and drawn) first
    long long target;  // then sought
  };
  const Case cases[] = {
      {"forward from the start", 0, 700},
      {"forward from part of the way", 250, 900},
      {"back to an earlier frame", 1200, 450},
      {"back to the start", 600, 0},
  };
  const RunRecord run = ArenaRun("arena_bot.input", 2, 1300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto played = Open(run);
    auto sought = Open(run);
    ASSERT_TRUE(played && sought);
    for (long long f = 0; f < c.target; ++f) played->Step();
    for (long long f = 0; f < c.before; ++f) sought->Step();
    sought->Seek(c.target);
    EXPECT_EQ(sought->Frame(), c.target);
    EXPECT_EQ(Dump(sought->GetWorld()), Dump(played->GetWorld()));
  }
}

TEST(RunReplay, ASeekPastTheEndStopsAtTheRunsLastFrame) {
  auto replay = Open(ArenaRun("arena.input", 1));
  ASSERT_TRUE(replay);
  replay->Seek(replay->Length() + 500);
  EXPECT_EQ(replay->Frame(), replay->Length());
  EXPECT_TRUE(replay->AtEnd());
  const std::string atEnd = Dump(replay->GetWorld());
  replay->Step();  // nothing more to play
  EXPECT_EQ(Dump(replay->GetWorld()), atEnd);
}

// Where the player's death and its points show in the world, frame by frame.
struct Watched {
  long long deathFrame = -1;
  std::vector<long long> scoreRises;  // frames where the arena's score went up
};
Watched Watch(RunReplay& replay) {
  Watched w;
  long long lastScore = 0;
  while (!replay.AtEnd()) {
    const long long frame = replay.Frame();
    replay.Step();
    World& world = replay.GetWorld();
    if (w.deathFrame < 0 && world.FindByName("Dead")) w.deathFrame = frame;
    const SceneObject* manager = world.FindWithTag("MANAGER");
    const ScoreMode* arena = manager ? manager->GetComponent<ScoreMode>() : nullptr;
    if (!arena) continue;
    if (arena->Score > lastScore) w.scoreRises.push_back(frame);
    lastScore = arena->Score;
  }
  return w;
}

TEST(RunReplay, TheTimelineMarksFallWhereTheRoundsEventsHappen) {
  // The short arena demo: two kits, the trap kit, a bare-hand kill of the welcome ad, the death.
  auto replay = Open(ArenaRun("arena.input", 1));
  ASSERT_TRUE(replay);
  std::map<RunMark::Kind, std::vector<long long>> byKind;
  for (const RunMark& m : replay->Marks()) byKind[m.kind].push_back(m.frame);
  const Watched w = Watch(*replay);

  ASSERT_GE(w.deathFrame, 0) << "the demo ends in the player's death";
  ASSERT_EQ(byKind[RunMark::Kind::Death].size(), 1u);
  EXPECT_EQ(byKind[RunMark::Kind::Death][0], w.deathFrame);
  EXPECT_FALSE(byKind[RunMark::Kind::Pickup].empty()) << "the demo takes the kits";
  ASSERT_FALSE(byKind[RunMark::Kind::Kill].empty()) << "the demo kills the welcome ad";
  // Every blow that landed on an ad scored in its frame, and every kill too.
  for (RunMark::Kind kind : {RunMark::Kind::Hit, RunMark::Kind::Kill})
    for (long long frame : byKind[kind])
      EXPECT_NE(std::find(w.scoreRises.begin(), w.scoreRises.end(), frame), w.scoreRises.end())
          << RunMarkName(kind) << " marked at frame " << frame << " brought no points";
  // The marks are in the order of play.
  for (std::size_t i = 1; i < replay->Marks().size(); ++i)
    EXPECT_LE(replay->Marks()[i - 1].frame, replay->Marks()[i].frame);
}

TEST(RunReplay, AMalformedRunOrAnUnknownSceneIsRefusedWithAReason) {
  struct Case {
    const char* name;
    RunRecord run;
    const char* says;
  };
  const Case cases[] = {
      {"a line that is no command", {"# scene: ScoreMode\n12 jump around\n", 1, "ScoreMode", "t"}, "line 2"},
      {"a scene that does not exist", {"0 tap Shoot\n", 1, "NoSuchScene", "t"}, "NoSuchScene"},
      // A run fetched from a server names its scene: a path out of the scenes folder is no scene.
      {"a scene that is a path", {"0 tap Shoot\n", 1, "../../input/bindings", "t"}, "../../input/bindings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(RunReplay::Open(c.run, ArenaConfig(), Devices{}, 1.0 / 60.0, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace zk::engine
