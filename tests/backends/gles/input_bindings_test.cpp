// Bindings: the shipped file, the player's overrides entry by entry, every bad name reported
// with the file and the default kept.
#include "backends/gles/input_bindings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_assets.h"

namespace zk::gles {
namespace {

// Runs the bindings code from JSON text to the finished InputBindings value. LoadBindings takes a
// defaults path, a player path and a callback that gets one string per problem, and
// DefaultBindings supplies the value that results are compared with. ApplyBindings is also called
// directly, on text held in memory, to look at its problem list. ParseBinding turns control names
// into the InputBinding values that the lists are searched for.
TEST(InputBindings, TheShippedFileIsTheBuiltInDefaults) {
  std::vector<std::string> lines;
  const InputBindings b = LoadBindings(ZARNIK_ASSETS_DIR "/input/bindings.json", "", [&](const std::string& l) {
    lines.push_back(l);
  });
  // The streamed message is evaluated only when the expectation fails, and then lines has an
  // element, so front() never runs on an empty vector.
  EXPECT_TRUE(lines.empty()) << lines.front();
  const InputBindings d = DefaultBindings();
  EXPECT_EQ(b.buttons, d.buttons);
  EXPECT_EQ(b.keys, d.keys);
  EXPECT_FLOAT_EQ(b.mouseSensitivity, d.mouseSensitivity);
  // at() throws when an axis is absent from either map, so an axis listed in kBindableAxes but
  // missing from a result fails the test.
  for (const char* axis : kBindableAxes) {
    EXPECT_EQ(b.axes.at(axis).negative, d.axes.at(axis).negative);
    EXPECT_EQ(b.axes.at(axis).positive, d.axes.at(axis).positive);
  }
  // The game's controls, as a player reads them off the box.
  const auto is = [](const std::vector<InputBinding>& list, InputBinding want) {
    // Membership is enough here, because a button may have further controls: Reload is on R and on
    // a pad button as well.
    return std::find(list.begin(), list.end(), want) != list.end();
  };
  InputBinding key;
  for (const auto& [button, name] : std::vector<std::pair<std::string, std::string>>{
           {"Reload", "R"}, {"Inspect", "F"}, {"Submit", "Enter"}, {"Cancel", "Escape"}, {"Screenshot", "Home"}, {"Use", "E"}}) {
    // One key variable serves all the names, so a failed parse has to end the test. Otherwise the
    // next line would search for the binding left over from the previous name.
    ASSERT_TRUE(ParseBinding(name, key));
    EXPECT_TRUE(is(d.buttons.at(button), key)) << button;
  }
  // Built by hand as kind and button number, so these two checks do not depend on ParseBinding.
  EXPECT_TRUE(is(d.buttons.at("Shoot"), {InputBinding::Kind::Mouse, 0, {}}));
  EXPECT_TRUE(is(d.buttons.at("PowerPunch"), {InputBinding::Kind::Mouse, 1, {}}));
}

TEST(InputBindings, ThePlayersFileOverridesEntryByEntry) {
  zk::test::TempAssets dir;
  // Names one button, one side of one axis and two mouse settings. Everything it leaves out has to
  // come through from the defaults file.
  dir.Write("bindings.json", R"({"buttons": {"Reload": ["T", "Pad LB"]},
      "axes": {"Vertical": {"positive": ["Up"]}}, "mouse": {"sensitivity": 0.25, "invertY": true}})");
  std::vector<std::string> lines;
  const InputBindings b = LoadBindings(ZARNIK_ASSETS_DIR "/input/bindings.json", dir.Path() + "/bindings.json",
                                       [&](const std::string& l) { lines.push_back(l); });
  EXPECT_TRUE(lines.empty());
  InputBinding t, lb, up;
  ASSERT_TRUE(ParseBinding("T", t) && ParseBinding("Pad LB", lb) && ParseBinding("Up", up));
  // The player's list replaces the default list as a whole and keeps its order: Reload ends up as
  // T, then Pad LB, and R no longer reloads.
  EXPECT_EQ(b.buttons.at("Reload"), (std::vector<InputBinding>{t, lb}));
  EXPECT_EQ(b.buttons.at("Shoot"), DefaultBindings().buttons.at("Shoot"));
  EXPECT_EQ(b.axes.at("Vertical").positive, std::vector<InputBinding>{up});
  // The two sides of an axis are separate entries, so overriding positive leaves negative as it
  // was.
  EXPECT_EQ(b.axes.at("Vertical").negative, DefaultBindings().axes.at("Vertical").negative);
  EXPECT_FLOAT_EQ(b.mouseSensitivity, 0.25f);
  EXPECT_TRUE(b.invertY);
}

TEST(InputBindings, BadEntriesAreReportedAndKeepTheirDefault) {
  struct Case {
    const char* what;
    const char* json;
    const char* reported;  // part of the one line
  };
  // Each text holds a single fault, which is what allows the loop to demand exactly one problem.
  // The two absurd numbers are valid JSON but lie outside the range of a float, which ends near
  // 3.4e38.
  const Case cases[] = {
      {"unknown button", R"({"buttons": {"Fly": ["Q"]}})", "unknown button \"Fly\""},
      {"unknown key", R"({"buttons": {"Reload": ["Q9"]}})", "\"Q9\""},
      {"unknown axis", R"({"axes": {"Sideways": {"positive": ["Q"]}}})", "unknown axis \"Sideways\""},
      {"a list of numbers", R"({"buttons": {"Reload": [7]}})", "for button \"Reload\""},
      {"not a list", R"({"buttons": {"Reload": {"key": "R"}}})", "must be a list"},
      {"unknown section", R"({"macros": {}})", "unknown section \"macros\""},
      {"bad setting", R"({"mouse": {"sensitivity": "fast"}})", "mouse.sensitivity"},
      {"absurd sensitivity", R"({"mouse": {"sensitivity": 1e300}})", "mouse.sensitivity"},
      {"absurd look speed", R"({"gamepad": {"lookSpeed": -1e39}})", "gamepad.lookSpeed"},
      {"malformed JSON", R"({"buttons": {"Reload": ["R"]})", "not a JSON object"},
      {"not an object", R"(["R"])", "not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh defaults for each case, so a change made by one text cannot show up in the next.
    InputBindings b = DefaultBindings();
    std::vector<std::string> problems;
    ApplyBindings(c.json, "/home/p/bindings.json", b, problems);
    // Must be an ASSERT, since problems[0] is read right after it. A failure here also ends the
    // test before the remaining cases run.
    ASSERT_EQ(problems.size(), 1u);
    // The path is handed over next to the text, and no file is written there; it has to come back
    // as the prefix of the message.
    EXPECT_NE(problems[0].find("/home/p/bindings.json: "), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(c.reported), std::string::npos) << problems[0];
    // This also shows that malformed text is not applied in part. Its Reload list holds only R, so
    // taking it over would drop the pad button and make the maps differ.
    EXPECT_EQ(b.buttons, DefaultBindings().buttons);
    EXPECT_FLOAT_EQ(b.mouseSensitivity, DefaultBindings().mouseSensitivity);
  }
}

TEST(InputBindings, AMissingDefaultsFileFallsBackToTheBuiltInOnes) {
  std::vector<std::string> lines;
  const InputBindings b = LoadBindings("/nonexistent/bindings.json", "/nonexistent/player.json",
                                       [&](const std::string& l) { lines.push_back(l); });
  ASSERT_EQ(lines.size(), 1u) << "the player's file is optional; the defaults file is not";
  // Both paths lead nowhere, yet the single line has to name the defaults file.
  EXPECT_NE(lines[0].find("/nonexistent/bindings.json"), std::string::npos);
  EXPECT_EQ(b.buttons, DefaultBindings().buttons);
}

TEST(InputBindings, ControlNames) {
  // Pad buttons and pad triggers share the "Pad" prefix but give different kinds, so the rest of
  // the name decides.
  const std::pair<const char*, InputBinding::Kind> good[] = {
      {"Mouse Left", InputBinding::Kind::Mouse},          {"Pad A", InputBinding::Kind::PadButton},
      {"Pad Start", InputBinding::Kind::PadButton},       {"Pad Right Trigger", InputBinding::Kind::PadTrigger},
      {"Space", InputBinding::Kind::Key},                 {"F3", InputBinding::Kind::Key}};
  for (const auto& [name, kind] : good) {
    InputBinding b;
    ASSERT_TRUE(ParseBinding(name, b)) << name;
    EXPECT_EQ(b.kind, kind) << name;
  }
  // Near misses: a known device with an unknown control after it, and a longer phrase that begins
  // like the label Space.
  for (const char* bad : {"", "Mouse Sideways", "Pad Z", "space bar"}) {
    InputBinding b;
    EXPECT_FALSE(ParseBinding(bad, b)) << bad;
  }
}

}  // namespace
}  // namespace zk::gles
