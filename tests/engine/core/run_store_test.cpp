// The kept runs: the last ten rounds, the oldest dropped first, a torn file refused with a
// message while every other run stays; the best's run replaced by the next best's.
#include "engine/core/run_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "backends/desktop/file_settings_backend.h"
#include "engine/core/settings.h"

namespace zk::engine {
namespace {

// Odd rounds began with stored values of their own, even ones from the defaults.
RunRecord RunOf(int n) {
  // Input, seed and settings all depend on n, so comparing them tells which round's record came
  // back. RunOf(3) has seed 13 and settings with HighScore 3, while RunOf(2) has seed 12 and empty
  // settings.
  return RunRecord{"# scene: ScoreMode\n" + std::to_string(n) + " tap Shoot\n", 10u + n, "ScoreMode", "1.0",
                   n % 2 ? R"({"CM":1,"HighScore":)" + std::to_string(n) + "}" : ""};
}

// Keeps the order of the list, so one comparison checks both which rounds are kept and how they
// are sorted.
std::vector<int> Scores(const std::vector<StoredRun>& runs) {
  std::vector<int> out;
  for (const StoredRun& r : runs) out.push_back(r.score);
  return out;
}

TEST(RunStore, KeepsTheLastTenRoundsNewestFirstAndDropsTheOldest) {
  MemoryDocuments documents;
  RunStore store(documents);
  std::string error;
  // Add returns the number of the new round, counted from 1. The score is a hundred times that
  // number, so the two cannot be mixed up unnoticed. After 13 rounds with ten kept, rounds 1 to 3
  // are gone.
  for (int n = 1; n <= 13; ++n) ASSERT_EQ(store.Add(n * 100, RunOf(n), error), n) << error;
  std::vector<std::string> problems;
  const std::vector<StoredRun> kept = store.List(problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(Scores(kept), (std::vector<int>{1300, 1200, 1100, 1000, 900, 800, 700, 600, 500, 400}));
  EXPECT_EQ(kept.front().run.input, RunOf(13).input);
  EXPECT_EQ(kept.front().run.seed, RunOf(13).seed);
  EXPECT_EQ(kept.front().run.settings, RunOf(13).settings);
  // This is round 12, an even one, so its empty settings must come back empty and not as those of
  // a neighbour.
  EXPECT_EQ(kept[1].run.settings, "");
}

TEST(RunStore, AForgottenRoundsPlaceGoesToTheNextWithoutDroppingAnother) {
  MemoryDocuments documents;
  RunStore store(documents);
  std::string error;
  for (int n = 1; n <= 10; ++n) ASSERT_TRUE(store.Add(n, RunOf(n), error));
  ASSERT_TRUE(store.Remove(4, error)) << error;
  // Removing the same round twice fails the second time and says why in error.
  EXPECT_FALSE(store.Remove(4, error));
  EXPECT_NE(error.find("no kept round"), std::string::npos);
  // Numbering goes on at 11, and the freed number 4 is not given out again.
  ASSERT_EQ(store.Add(11, RunOf(11), error), 11);
  std::vector<std::string> problems;
  // Round 1 is still here. Had the store dropped its oldest although a place was free, the list
  // would end at 2.
  EXPECT_EQ(Scores(store.List(problems)), (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 3, 2, 1}));
}

TEST(RunStore, ATornFileIsRefusedWithAMessageAndNothingElseIsLost) {
  // The process id keeps test runs that happen side by side in separate folders, and the
  // remove_all below clears what an earlier process with the same id may have left.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zarnik-runs-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  native::FileDocuments documents(dir.string());
  RunStore store(documents);
  std::string error;
  for (int n = 1; n <= 3; ++n) ASSERT_TRUE(store.Add(n, RunOf(n), error)) << error;
  ASSERT_TRUE(store.KeepBest(RunOf(3), error)) << error;

  struct Case {
    const char* name;
    std::string text;
    const char* says;
  };
  // A valid document for round 2 with score 2. Its first half is an object that is never closed,
  // which is what a write broken off midway leaves.
  const std::string whole = RunDocument({2, 2, RunOf(2)});
  const Case cases[] = {
      {"cut off half way", whole.substr(0, whole.size() / 2), "torn"},
      {"a seed that is no number", R"({"number": 2, "score": 2, "input": "", "scene": "S", "version": "1", "seed": "x"})",
       "\"seed\""},
      {"no score", R"({"number": 2, "input": "", "scene": "S", "version": "1", "seed": 1})", "\"score\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second round's file, as a crash or a hand left it.
    const std::string folder = (dir / "replays").string();
    // Finds the file that holds round 2 without knowing how the store names its files. In the
    // first case the file still reads as number 2. In later cases it carries the damage of the
    // case before, so a file that cannot be read counts as the match too. The best's run is left
    // out by name.
    std::string slot;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::string readError;
      StoredRun r;
      const auto text = native::FileSettingsBackend(folder, entry.path().filename().string()).Load(readError);
      if (entry.path().filename() != "best-run.json" && text && (ReadRunDocument(*text, r, readError) ? r.number == 2 : true))
        slot = entry.path().filename().string();
    }
    ASSERT_FALSE(slot.empty());
    // Written past the store, straight into its folder, so the store first meets the damage when
    // it lists the rounds.
    ASSERT_TRUE(native::FileSettingsBackend(folder, slot).Save(c.text, error));

    std::vector<std::string> problems;
    EXPECT_EQ(Scores(store.List(problems)), (std::vector<int>{3, 1}));
    // One damaged file gives exactly one problem, which must name the file and the fault found in
    // it.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(slot), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
    // The best's run has a file of its own, so it stays readable whatever happened to a round's
    // file.
    const std::optional<RunRecord> best = store.Best(error);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->input, RunOf(3).input);
  }
  // The next round goes to a free place, not over the damaged file.
  ASSERT_EQ(store.Add(4, RunOf(4), error), 4);
  std::vector<std::string> problems;
  EXPECT_EQ(Scores(store.List(problems)), (std::vector<int>{4, 3, 1}));
  // Still one problem after the new round was added: the damaged file was neither overwritten nor
  // removed.
  EXPECT_EQ(problems.size(), 1u);
  std::filesystem::remove_all(dir);
}

TEST(RunStore, TheBestsRunIsReplacedByTheNextBestsAndATornOneIsNamed) {
  MemoryDocuments documents;
  RunStore store(documents);
  std::string error;
  // No best yet and a damaged best both come back as no value. The error text tells them apart: it
  // is empty here and names the file at the end of this test.
  EXPECT_FALSE(store.Best(error));
  EXPECT_TRUE(error.empty());
  ASSERT_TRUE(store.KeepBest(RunOf(1), error));
  ASSERT_TRUE(store.KeepBest(RunOf(2), error));
  const std::optional<RunRecord> best = store.Best(error);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->input, RunOf(2).input);
  EXPECT_EQ(best->seed, RunOf(2).seed);
  // RunOf(1) had settings and RunOf(2) has none, so this fails if replacing the run left the old
  // settings behind.
  EXPECT_EQ(best->settings, "") << "the next best's run began from the defaults";
  ASSERT_TRUE(store.KeepBest(RunOf(3), error));
  EXPECT_EQ(store.Best(error)->settings, RunOf(3).settings);
  // Goes through the same MemoryDocuments as the store, under the name the store uses, to leave a
  // document cut off inside a string.
  ASSERT_TRUE(documents.Open("best-run.json")->Save("{\"input\": \"0 tap", error));
  EXPECT_FALSE(store.Best(error));
  EXPECT_NE(error.find("best-run.json"), std::string::npos) << error;
}

}  // namespace
}  // namespace zk::engine
