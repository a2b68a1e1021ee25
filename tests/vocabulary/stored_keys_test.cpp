// The stored-key catalogue: the story scene of each "Progress" value and the menu's store operations.
#include <gtest/gtest.h>

#include "tests/support/fixture.h"
#include "vocabulary/stored_keys.h"
#include "vocabulary/trophies.h"

namespace zk {
namespace {

// Pins down how a stored "Progress" number picks the story scene, and which keys the menu's store
// operations touch. FillStore gives the keys recognisable non-zero values, an operation runs, and
// the keys are read back, so both a missing reset and an unwanted one show up. The scene table
// also covers numbers below and above the known range, down to the smallest int, which must all
// lead to "Room1".
TEST(StoredKeys, ProgressNamesTheSceneTheStoryStartsIn) {
  const struct {
    int progress;
    const char* scene;
  } cases[] = {
      {0, "Room1"},     {1, "Room1"}, {2, "Room2"},  {3, "Room3"},  {4, "Room4"},        {5, "Room5"},
      {6, "Hall"},      {7, "BossFight"}, {8, ""},   {9, "Room1"},  {-3, "Room1"},       {1000, "Room1"},
      {-2147483647 - 1, "Room1"},
  };
  for (const auto& c : cases) EXPECT_EQ(stored::StorySceneForProgress(c.progress), c.scene) << c.progress;
  EXPECT_EQ(stored::StorySceneForProgress(stored::kStoryCompleted), "");
}

// A store in the middle of a played game: every kind of key holds something.
void FillStore() {
  // Not 0, so that the reset to 0 by either operation can be seen.
  SettingsStore::SetInt(stored::kProgress, 6);
  SettingsStore::SetInt(stored::kHighScore, 4200);
  // Both switches start at 1: NewGame must leave them there, while CheatMode must bring them to 0.
  SettingsStore::SetInt(stored::kMusicOFF, 1);
  SettingsStore::SetInt(stored::kSubOFF, 1);
  SettingsStore::SetInt(stored::kHTMLFirstTime, 1);
  SettingsStore::SetInt(stored::kButtonShots, 3);
  SettingsStore::SetInt(stored::kDeadForDownloads, 7);
  SettingsStore::SetInt(stored::kThrown, 2);
  SettingsStore::SetInt("BareHands", 1);
  SettingsStore::SetString(stored::kGJusername, "someone");
}

TEST(StoredKeys, NewGameAndCheatModeChangeOnlyTheirKeys) {
  // The columns are the values expected afterwards. NewGame changes only the progress, so the
  // switches keep FillStore's 1 and "CM" still reads 0; CheatMode clears progress and switches and
  // sets "CM" to 1.
  const struct {
    const char* operation;
    void (*run)();
    int progress, musicOff, subOff, cm;
  } cases[] = {
      {"NewGame", &stored::NewGame, 0, 1, 1, 0},
      {"CheatMode", &stored::CheatMode, 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    // Built inside the loop, so each operation is tried with its own fixture and a newly filled
    // store.
    test::Fixture fx;
    FillStore();
    c.run();
    EXPECT_EQ(SettingsStore::GetInt(stored::kProgress), c.progress) << c.operation;
    EXPECT_EQ(SettingsStore::GetInt(stored::kMusicOFF), c.musicOff) << c.operation;
    EXPECT_EQ(SettingsStore::GetInt(stored::kSubOFF), c.subOff) << c.operation;
    // FillStore does not write this key, so the 0 expected after NewGame means it was never set.
    EXPECT_EQ(SettingsStore::GetInt(stored::kCM), c.cm) << c.operation;
    // Kept by both.
    EXPECT_EQ(SettingsStore::GetInt(stored::kHighScore), 4200) << c.operation;
    EXPECT_EQ(SettingsStore::GetInt(stored::kHTMLFirstTime), 1) << c.operation;
    EXPECT_EQ(SettingsStore::GetInt(stored::kButtonShots), 3) << c.operation;
    EXPECT_EQ(SettingsStore::GetInt(stored::kDeadForDownloads), 7) << c.operation;
    EXPECT_EQ(SettingsStore::GetInt(stored::kThrown), 2) << c.operation;
    EXPECT_EQ(SettingsStore::GetInt("BareHands"), 1) << c.operation;
    EXPECT_EQ(SettingsStore::GetString(stored::kGJusername), "someone") << c.operation;
  }
}

TEST(StoredKeys, DeleteEverythingReadsLikeAFirstRun) {
  test::Fixture fx;
  FillStore();
  // Sets "CM", which FillStore leaves out, so that the deletion has this key to remove too.
  stored::CheatMode();
  SettingsStore::DeleteAll();
  for (const char* key : {stored::kHighScore, stored::kProgress, stored::kMusicOFF, stored::kSubOFF,
                          stored::kHTMLFirstTime, stored::kCM, stored::kButtonShots, stored::kDeadForDownloads,
                          stored::kThrown})
    EXPECT_EQ(SettingsStore::GetInt(key), 0) << key;
  // Goes over the whole trophy table, though only "BareHands" was filled, so a trophy added later
  // is covered as well.
  for (const trophies::Trophy& t : trophies::kTable) EXPECT_EQ(SettingsStore::GetInt(t.key), 0) << t.key;
  EXPECT_EQ(SettingsStore::GetString(stored::kGJusername), "");
  // Ties the two halves together: a deleted "Progress" reads 0, and 0 starts the story in "Room1".
  EXPECT_EQ(stored::StorySceneForProgress(SettingsStore::GetInt(stored::kProgress)), "Room1");
}

}  // namespace
}  // namespace zk
