// The player's options and controls: defaults from the game's bindings, a rebinding that keeps
// the pad, conflicts, reset, values kept within bounds, what survives a restart, and damaged files.
#include "engine/core/stored_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "backends/desktop/file_settings_backend.h"
#include "engine/core/settings.h"

namespace zk::engine {
namespace {

namespace fs = std::filesystem;

// Drives the options store through real files: a test makes a temporary folder, opens a store over
// options.json and bindings.json there, changes it, and then opens another on the same folder,
// which plays the part of a restart, or parses the JSON that was written. The game's shipped
// bindings go in as text at each opening, so an action the player has not rebound is answered from
// them. Nothing but the files passes between two stores.
std::string GameBindings() {
  std::ifstream in(std::string(ZARNIK_ASSETS_DIR) + "/input/bindings.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Owns one temporary folder for the life of a test. Declare it before the stores, so that they are
// destroyed before the folder is removed under them.
struct Folder {
  fs::path dir;
  Folder() {
    // mkdtemp writes the chosen name over the six X's in place, so this has to be a writable array
    // that ends in them.
    char tmpl[] = "/tmp/zarnik-options-XXXXXX";
    dir = ::mkdtemp(tmpl);
  }
  ~Folder() { fs::remove_all(dir); }
  std::unique_ptr<StoredOptions> Open() const {
    return std::make_unique<StoredOptions>(std::make_shared<native::FileSettingsBackend>(dir.string(), "options.json"),
                                           std::make_shared<native::FileSettingsBackend>(dir.string(), "bindings.json"),
                                           GameBindings());
  }
  // The stream is a temporary, closed at the end of the statement, so a store opened next finds
  // the whole text on disk.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST(StoredOptions, TheGamesOwnControlsAndTheirConflicts) {
  Folder f;
  auto o = f.Open();
  const std::pair<const char*, const char*> defaults[] = {
      {"Forward", "W"}, {"Back", "S"},        {"Left", "A"},   {"Right", "D"}, {"Jump", "Space"},
      {"Shoot", "Mouse Left"}, {"PowerPunch", "Mouse Right"}, {"Reload", "R"}, {"Use", "E"}, {"Pause", "Escape"}};
  for (const auto& [action, control] : defaults) EXPECT_EQ(o->ControlOf(action), control) << action;
  EXPECT_EQ(o->ControlOf("Dance"), "");
  EXPECT_TRUE(o->TakeProblem().empty());
  EXPECT_FALSE(o->Loaded());
  EXPECT_FLOAT_EQ(o->Values().sensitivity, 0.1f);
}

TEST(StoredOptions, ARebindingKeepsThePadAndSurvivesARestart) {
  Folder f;
  {
    auto o = f.Open();
    o->BeginRebind("Reload");
    EXPECT_EQ(o->Rebinding(), "Reload");
    o->KeyPressed("t");
    EXPECT_EQ(o->Rebinding(), "");
    // Forward is one side of an axis and Jump hangs on the space key, so with Reload the three
    // cover the file's three sections: buttons, axes and keys.
    o->BeginRebind("Forward");
    o->KeyPressed("up");
    o->BeginRebind("Jump");
    o->KeyPressed("j");
    o->BeginRebind("Use");
    o->KeyPressed("escape");  // keeps E
    EXPECT_EQ(o->ControlOf("Use"), "E");
    o->ControlPressed("Mouse Middle");  // nothing waits: nothing changes
    EXPECT_EQ(o->ControlOf("Use"), "E");
    o->BeginRebind("Inspect");
    o->ControlPressed("Mouse Middle");
    EXPECT_EQ(o->ControlOf("Inspect"), "Mouse Middle");
    EXPECT_EQ(o->Rebinding(), "");
  }
  // The first store is gone by now, so what is read here is what a restart would find.
  const auto doc = nlohmann::json::parse(f.Read("bindings.json"));
  // Only the keyboard entry is replaced: R becomes T and Pad X stays behind it.
  EXPECT_EQ(doc["buttons"]["Reload"], nlohmann::json::array({"T", "Pad X"}));
  EXPECT_EQ(doc["axes"]["Vertical"]["positive"], nlohmann::json::array({"Up"}));
  EXPECT_EQ(doc["keys"]["space"], nlohmann::json::array({"J", "Pad A"}));
  // The rebinding given up with Escape left no entry, so Use goes on following the game's own
  // file.
  EXPECT_FALSE(doc["buttons"].contains("Use"));
  EXPECT_EQ(doc["buttons"]["Inspect"], nlohmann::json::array({"Mouse Middle", "Pad Y"}));
  auto again = f.Open();
  EXPECT_EQ(again->ControlOf("Reload"), "T");
  EXPECT_EQ(again->ControlOf("Forward"), "Up");
  EXPECT_EQ(again->ControlOf("Back"), "S") << "the other side of the axis keeps the game's key";
  // Reset has to reach the disk at once: the store opened below for Forward reads the folder while
  // this one is still alive.
  again->ResetBindings();
  EXPECT_EQ(again->ControlOf("Reload"), "R");
  EXPECT_EQ(f.Open()->ControlOf("Forward"), "W");
}

// A key pressed for an action is stored under its label, the way the bindings file writes it.
TEST(StoredOptions, ARebindingStoresTheKeysLabel) {
  struct Case {
    const char* name;
    const char* key;
    const char* stored;  // "" for no change
  };
  const Case cases[] = {
      {"a letter", "t", "T"},
      {"a spelled-out key of two words", "leftshift", "LeftShift"},
      {"a function key", "f5", "F5"},
      {"a keypad digit", "keypad7", "Keypad7"},
      {"the keypad's Enter", "keypadenter", "KeypadEnter"},
      {"a name that is no key", "nosuchkey", ""},
  };
  for (const Case& c : cases) {
    // A new folder for each case: the one with no such key expects the game's R, which an earlier
    // case's label would hide.
    Folder f;
    auto o = f.Open();
    o->BeginRebind("Reload");
    o->KeyPressed(c.key);
    // An unknown key ends the wait as well; it just changes nothing.
    EXPECT_EQ(o->Rebinding(), "") << c.name;
    EXPECT_EQ(o->ControlOf("Reload"), *c.stored ? c.stored : "R") << c.name;
  }
}

TEST(StoredOptions, ValuesAreKeptWithinBoundsAndSurviveARestart) {
  Folder f;
  {
    auto o = f.Open();
    // A copy, since changes count only once SetValues takes them back and clamps them: 5 comes out
    // as 1, 200 as 120 and -1 as 0.
    PlayerOptions v = o->Values();
    v.sensitivity = 5;
    v.invertY = true;
    v.fieldOfView = 200;
    v.musicVolume = -1;
    v.fullscreen = true;
    v.windowWidth = 1600;
    v.windowHeight = 900;
    v.vsync = false;
    EXPECT_FALSE(v.relaxedStory) << "the story is Normal unless chosen";
    v.relaxedStory = true;
    o->SetValues(v);
    EXPECT_FLOAT_EQ(o->Values().sensitivity, 1.0f);
    EXPECT_FLOAT_EQ(o->Values().fieldOfView, 120);
    EXPECT_FLOAT_EQ(o->Values().musicVolume, 0);
  }
  auto o = f.Open();
  EXPECT_TRUE(o->Loaded());
  const PlayerOptions& v = o->Values();
  EXPECT_FLOAT_EQ(v.sensitivity, 1.0f);
  EXPECT_TRUE(v.invertY);
  EXPECT_FLOAT_EQ(v.fieldOfView, 120);
  EXPECT_TRUE(v.fullscreen);
  EXPECT_EQ(v.windowWidth, 1600);
  EXPECT_EQ(v.windowHeight, 900);
  EXPECT_FALSE(v.vsync);
  EXPECT_TRUE(v.relaxedStory);
  EXPECT_EQ(nlohmann::json::parse(f.Read("options.json"))["storyDifficulty"], "Relaxed");
  // The mouse lives in the controls file, where the desktop's input reads it.
  const auto doc = nlohmann::json::parse(f.Read("bindings.json"));
  EXPECT_EQ(doc["mouse"]["sensitivity"], 1.0);
  EXPECT_EQ(doc["mouse"]["invertY"], true);
}

TEST(StoredOptions, LookQualityComfortAndColourHelpSurviveARestartWithinTheirBounds) {
  // Each row names a field by member pointer, so one loop serves them all. Values outside the
  // range land on the nearest bound (brightness 3 gives 1.5, render scale 0.1 gives 0.5), and
  // those inside, such as 0.7, pass unchanged.
  const struct {
    const char* name;
    float PlayerOptions::*field;
    float asked, kept;
  } cases[] = {
      {"brightness", &PlayerOptions::brightness, 3.0f, 1.5f},
      {"brightness", &PlayerOptions::brightness, 0.7f, 0.7f},
      {"renderScale", &PlayerOptions::renderScale, 0.1f, 0.5f},
      {"renderScale", &PlayerOptions::renderScale, 0.75f, 0.75f},
      {"headBob", &PlayerOptions::headBob, 0.0f, 0.0f},
      {"cameraKick", &PlayerOptions::cameraKick, -2.0f, 0.0f},
      {"screenFlashes", &PlayerOptions::screenFlashes, 0.4f, 0.4f},
  };
  for (const auto& c : cases) {
    Folder f;
    {
      auto o = f.Open();
      PlayerOptions v = o->Values();
      EXPECT_FLOAT_EQ(v.*c.field, 1.0f) << c.name << ": full by default";
      v.*c.field = c.asked;
      // Shadows are on by default, so off after the restart can only have come from the file.
      v.shadows = false;
      v.colorBlind = true;
      o->SetValues(v);
      EXPECT_FLOAT_EQ(o->Values().*c.field, c.kept) << c.name;
    }
    auto o = f.Open();
    EXPECT_FLOAT_EQ(o->Values().*c.field, c.kept) << c.name << " after a restart";
    EXPECT_FALSE(o->Values().shadows);
    EXPECT_TRUE(o->Values().colorBlind);
  }
  // A file written by hand out of bounds is brought back into them.
  Folder f;
  f.Write("options.json", R"({"renderScale": 4, "headBob": -1, "shadows": "no"})");
  auto o = f.Open();
  EXPECT_FLOAT_EQ(o->Values().renderScale, 1.0f);
  EXPECT_FLOAT_EQ(o->Values().headBob, 0.0f);
  EXPECT_TRUE(o->Values().shadows) << "a value of the wrong kind keeps the default";
}

TEST(StoredOptions, DamagedFilesAreReportedOnceAndKeptAside) {
  Folder f;
  f.Write("bindings.json", "{\"buttons\": ");
  f.Write("options.json", "not json");
  auto o = f.Open();
  const std::string problem = o->TakeProblem();
  EXPECT_NE(problem.find("bindings.json"), std::string::npos) << problem;
  EXPECT_NE(problem.find("options.json"), std::string::npos) << problem;
  EXPECT_TRUE(o->TakeProblem().empty()) << "told once";
  EXPECT_EQ(o->ControlOf("Reload"), "R");
  EXPECT_FALSE(fs::exists(f.dir / "bindings.json")) << "moved aside, not overwritten";
  bool keptAside = false;
  // The new name need only contain the old one. The original would match too, which is why its
  // absence is checked first.
  for (const auto& e : fs::directory_iterator(f.dir))
    if (e.path().filename().string().find("bindings.json") != std::string::npos) keptAside = true;
  EXPECT_TRUE(keptAside);
}

}  // namespace
}  // namespace zk::engine
