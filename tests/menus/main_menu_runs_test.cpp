// The main menu's input scripts (assets/demo/MainMenu*.input) played by the headless runner as
// a player would: what they leave in the log, the dump and the stored settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace zk {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct MenuRun {
  int exitCode = -1;
  json dump, stored;
  std::string log;
  std::vector<json> trace;
  int Count(const std::string& line) const {
    int n = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  }
};

// Runs the game headless from its first scene with `script`, in a fresh data folder that
// starts with `settings` (a settings.json document, or nothing).
MenuRun Play(const std::string& script, const std::string& settings = "", const std::string& extra = "") {
  char tmpl[] = "/tmp/zarnik-menu-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  fs::create_directories(dir / "data");
  if (!settings.empty()) std::ofstream(dir / "data" / "settings.json") << settings;
  const std::string cmd = std::string("\"") + ZARNIK_BINARY + "\" --headless --data-dir \"" + (dir / "data").string() +
                          "\" --dump \"" + (dir / "dump.json").string() + "\" --log \"" + (dir / "log.txt").string() +
                          "\" --trace \"" + (dir / "trace.jsonl").string() + "\" --input \"" +
                          (fs::path(ZARNIK_ASSETS_DIR) / "demo" / script).string() + "\" " + extra +
                          " > /dev/null 2>&1";
  MenuRun r;
  const int status = std::system(cmd.c_str());
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.dump = json::parse(ReadFile(dir / "dump.json"), nullptr, false);
  r.stored = json::parse(ReadFile(dir / "data" / "settings.json"), nullptr, false);
  r.log = ReadFile(dir / "log.txt");
  std::istringstream trace(ReadFile(dir / "trace.jsonl"));
  for (std::string line; std::getline(trace, line);) r.trace.push_back(json::parse(line, nullptr, false));
  fs::remove_all(dir);
  return r;
}

// The text an object's Text widget shows in the dump, or "<none>".
std::string TextOf(const MenuRun& r, const std::string& object) {
  if (!r.dump.is_object()) return "<no dump>";
  for (const auto& o : r.dump["objects"])
    if (o["name"] == object && o.contains("widgets"))
      for (const auto& w : o["widgets"])
        if (w["kind"] == "Text") return w["text"];
  return "<none>";
}

int StoredInt(const MenuRun& r, const char* key) {
  return r.stored.is_object() && r.stored.contains(key) && r.stored[key].is_number() ? r.stored[key].get<int>() : 0;
}

TEST(MainMenuRuns, AFreshInstallThroughEveryControl) {
  // Three seconds past the last key: the menu the game came back to has started its video and
  // made its sign-in check.
  const MenuRun r = Play("MainMenu.input", "", "--seconds 66");
  ASSERT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(r.Count("Input script line"), 0) << r.log;
  EXPECT_EQ(r.Count("Error"), 0) << r.log;
  // The log names the host only; the trace has the whole address.
  EXPECT_EQ(r.Count("Opening example.org"), 1) << r.log;
  int opened = 0;
  for (const json& e : r.trace) opened += e.value("event", "") == "url.open" && e.value("url", "") == "https://example.org/zarnik";
  EXPECT_EQ(opened, 1);
  // The trophy, leaderboard and sync buttons each ask, and so do two of the menu's starts.
  EXPECT_EQ(r.Count("Session Check Failed"), 5) << r.log;
  EXPECT_EQ(r.Count("Notice: You're not signed in!"), 2) << r.log;
  EXPECT_EQ(r.Count("Notice: You must be signed in to show your trophies..."), 1);
  EXPECT_EQ(r.Count("Notice: Sign in to upload your high score to the scoreboard!"), 1);
  EXPECT_EQ(r.Count("Notice: Can't sync... You're not signed in!"), 1);
  EXPECT_EQ(r.Count("Notice: You have unlocked a trophy! It's saved until you sync..."), 1) << r.log;
  EXPECT_EQ(StoredInt(r, "ExplodingHeadSyndrome"), 1);
  // The menu the game came back to shows the switches as they were left.
  EXPECT_EQ(TextOf(r, "Music Button"), "Music: ON");
  EXPECT_EQ(TextOf(r, "Subtitles Button"), "Subtitles: OFF");
  EXPECT_EQ(TextOf(r, "HighScoreText"), "High Score = 0 points");
  EXPECT_EQ(StoredInt(r, "MusicOFF"), 0);
  EXPECT_EQ(StoredInt(r, "SubOFF"), 1);
  EXPECT_EQ(StoredInt(r, "HTMLFirstTime"), 0);
  EXPECT_EQ(StoredInt(r, "Progress"), 0);
  ASSERT_TRUE(r.dump.is_object());
  EXPECT_EQ(r.dump["scene"], "MainMenu");
  bool video = false;
  for (const auto& o : r.dump["objects"])
    if (o["name"] == "MenuVideo" && o.contains("videos")) {
      video = true;
      EXPECT_EQ(o["videos"][0]["file"], "Quirbo_01 (1).mp4");
      EXPECT_EQ(o["videos"][0]["playing"], true);
      EXPECT_GT(o["videos"][0]["time"].get<double>(), 0.5) << "its clock runs";
    }
  EXPECT_TRUE(video);
}

TEST(MainMenuRuns, ANewGameOnAFreshInstallGoesStraightToTheFirstRoom) {
  const MenuRun r = Play("MainMenu_NewGame.input", R"({"HighScore": 70})", "--frames 60");
  ASSERT_EQ(r.exitCode, 0) << r.log;
  bool asked = false;
  for (const json& e : r.trace)
    if (e.is_object() && e["event"] == "scene.load") {
      EXPECT_EQ(e["scene"], "Room1");
      asked = true;
    }
  EXPECT_TRUE(asked);
  EXPECT_EQ(StoredInt(r, "Progress"), 0);
  EXPECT_EQ(StoredInt(r, "HighScore"), 70);
}

TEST(MainMenuRuns, AFinishedStoryOpensTheScoreMode) {
  const MenuRun r = Play("MainMenu_StoryDone.input", R"({"Progress": 8, "HighScore": 4200})");
  ASSERT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(r.Count("Input script line"), 0) << r.log;
  EXPECT_EQ(StoredInt(r, "Progress"), 8) << "both questions were answered no";
  EXPECT_EQ(StoredInt(r, "HighScore"), 4200);
  ASSERT_TRUE(r.dump.is_object());
  EXPECT_EQ(r.dump["scene"], "ScoreMode");
}

TEST(MainMenuRuns, TheHiddenCornersAndQuit) {
  const MenuRun r = Play("MainMenu_Hidden.input", R"({"Progress": 5, "HighScore": 300, "SubOFF": 1, "BareHands": 1})");
  ASSERT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(r.Count("Input script line"), 0) << r.log;
  // The reset emptied the store after the cheat: only what the menu wrote since is there.
  for (const char* key : {"Progress", "HighScore", "SubOFF", "BareHands", "CM", "MusicOFF"})
    EXPECT_EQ(StoredInt(r, key), 0) << key;
  ASSERT_TRUE(r.dump.is_object());
  EXPECT_EQ(r.dump["scene"], "MainMenu");
  EXPECT_LT(r.dump["frame"].get<int>(), 600) << "the game quit at the answer";
  EXPECT_EQ(TextOf(r, "Music Button"), "Music: OFF") << "labels wait for the next start";
  EXPECT_EQ(TextOf(r, "HighScoreText"), "High Score = 300 points");
  EXPECT_EQ(TextOf(r, "AlertText").rfind("Are you sure you want to Exit the game? ", 0), 0u);
}

TEST(MainMenuRuns, TheCheatStaysUntilTheReset) {
  const MenuRun r = Play("MainMenu_Hidden.input", R"({"Progress": 5})", "--frames 80");  // stops before the reset
  ASSERT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(StoredInt(r, "CM"), 1);
  EXPECT_EQ(StoredInt(r, "Progress"), 0);
  EXPECT_EQ(StoredInt(r, "MusicOFF"), 1) << "switched off after the cheat turned it on";
}

TEST(MainMenuRuns, TheAccountButtonsWithAnAccount) {
  const MenuRun r = Play("MainMenu_Online.input",
                         R"({"HighScore": 4200, "Quirbo": 1, "OldFashion": 1, "BareHands": 1})", "--service succeed");
  ASSERT_EQ(r.exitCode, 0) << r.log;
  std::vector<std::string> windows, sent;
  for (const json& e : r.trace) {
    if (!e.is_object()) continue;
    if (e["event"] == "service.window") windows.push_back(e["window"]);
    if (e["event"] == "service.call" && e["operation"] == "score")
      sent.push_back("score " + std::to_string(e["score"].get<int>()) + " " + e["extra"].get<std::string>());
    if (e["event"] == "service.call" && e["operation"] == "trophy") sent.push_back("trophy " + e["trophy"].dump());
  }
  EXPECT_EQ(windows, (std::vector<std::string>{"signIn", "trophies", "leaderboards"}));
  // The score first, then the recorded trophies of the re-send list in its order ("BareHands"
  // is not on it).
  EXPECT_EQ(sent, (std::vector<std::string>{"score 4200 Cheating? No.", "trophy 111198", "trophy 111197"}));
  // The start's check and the two windows log the answer; the sync's own check logs nothing.
  EXPECT_EQ(r.Count("Session True"), 3) << r.log;
  EXPECT_EQ(r.Count("Notice: You are signed in!"), 1);
  EXPECT_EQ(r.Count("Score Add Successful."), 1);
  EXPECT_EQ(r.Count("Success!"), 2);
  EXPECT_EQ(r.Count("Notice: Your Highscore is uploaded successfully!"), 1);
}

TEST(MainMenuRuns, TheAccountButtonsWhenTheServiceRefuses) {
  const MenuRun r = Play("MainMenu_Online.input", R"({"HighScore": -5, "Stupid": 1})", "--service fail");
  ASSERT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(r.Count("Session False"), 3) << "a no is still an answer";
  EXPECT_EQ(r.Count("Notice: Syncing started..."), 1);
  EXPECT_EQ(r.Count("Score Add Failed."), 1);
  EXPECT_EQ(r.Count("Something went wrong"), 1);
  EXPECT_EQ(r.Count("Notice: There was a problem while uploading your Highscore..."), 1);
  EXPECT_EQ(r.Count("Notice: There was a problem while uploading your achievement..."), 1);
  EXPECT_EQ(StoredInt(r, "Stupid"), 1) << "nothing stored changes";
}

TEST(MainMenuRuns, TheWebBuildHidesTheExit) {
  const MenuRun r = Play("MainMenu_StoryDone.input", R"({"Progress": 8})", "--platform web --frames 20 --scene MainMenu");
  ASSERT_EQ(r.exitCode, 0) << r.log;
  ASSERT_TRUE(r.dump.is_object());
  bool found = false;
  for (const auto& o : r.dump["objects"])
    if (o["name"] == "Exit Button") {
      found = true;
      EXPECT_EQ(o["active"], false);
    }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace zk
