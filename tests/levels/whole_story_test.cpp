// The whole story as a player plays it: from the main menu's "New Game" through every room to
// the boss and the credits, one walkthrough after another in one data folder, with the stored
// progress checked after each exit, and the score mode open in the menu afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/walkthrough.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
const fs::path kAssets = ZARNIK_ASSETS_DIR;

struct Leg {
  const char* scene;
  const char* input;  // in assets/demo/
  int progress;       // "Progress" after its exit
  const char* next;   // the scene its exit asks for
};

// The story chain, menu first.
const Leg kStory[] = {
    {"MainMenu", "MainMenu_NewGame.input", 1, "Room1"},
    {"Room1", "Room1.input", 2, "Room2"},
    {"Room2", "Room2.input", 3, "Room3"},
    {"Room3", "Room3.input", 4, "Room4"},
    {"Room4", "Room4.input", 5, "Room5"},
    {"Room5", "Room5.input", 6, "Hall"},
    {"Hall", "Hall.input", 7, "BossFight"},
    {"BossFight", "BossFight.input", 8, "Credits(End)"},
};

bool Exists(const std::string& scene, const std::string& input) {
  return fs::exists(kAssets / "scenes" / (scene + ".json")) && fs::exists(kAssets / "demo" / input);
}

TEST(WholeStory, FromNewGameToTheCreditsThenTheScoreModeOpensInTheMenu) {
  char tmpl[] = "/tmp/zarnik-story-XXXXXX";
  const std::string data = std::string(::mkdtemp(tmpl)) + "/data";
  std::vector<std::string> skipped;
  int played = 0;
  for (const Leg& leg : kStory) {
    SCOPED_TRACE(leg.scene);
    // A scene that has not been built yet is stepped over: the chain goes on by name.
    if (!Exists(leg.scene, leg.input)) {
      skipped.push_back(leg.scene);
      continue;
    }
    const test::WalkRun r = test::Walk(leg.scene, "--service succeed", {leg.input, data});
    ASSERT_EQ(r.exitCode, 0) << r.log;
    const auto loads = r.Events("scene.load");
    ASSERT_FALSE(loads.empty()) << "the exit was not reached\n" << r.log;
    EXPECT_EQ(loads.front().value("scene", std::string()), leg.next);
    if (std::string(leg.scene) != "MainMenu") {
      EXPECT_EQ(r.stored.value("Progress", 0), leg.progress);
    }
    ++played;
  }
  EXPECT_EQ(played, 8) << "every scene of the story is built";
  if (Exists("MainMenu", "MainMenu_StoryDone.input")) {
    const test::WalkRun menu = test::Walk("MainMenu", "--service succeed", {"MainMenu_StoryDone.input", data});
    const auto loads = menu.Events("scene.load");
    ASSERT_FALSE(loads.empty()) << menu.log;
    EXPECT_EQ(loads.back().value("scene", std::string()), "ScoreMode") << "the finished story opens the score mode";
    EXPECT_EQ(menu.stored.value("Progress", 0), 8);
  } else {
    skipped.push_back("MainMenu (score mode)");
  }
  if (!skipped.empty()) {
    std::string list;
    for (const auto& s : skipped) list += " " + s;
    std::printf("whole story: stepped over scenes not built yet:%s\n", list.c_str());
  }
  fs::remove_all(fs::path(data).parent_path());
}

}  // namespace
}  // namespace zk
