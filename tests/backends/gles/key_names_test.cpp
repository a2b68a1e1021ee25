// The window's keys by name, and each name's label in the bindings and back.
#include "backends/gles/key_names.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "engine/core/key_names.h"

namespace zk::gles {
namespace {

using zk::engine::KeyLabel;
using zk::engine::KeyOfLabel;

// One key in its three forms, following the path from the window to the bindings: KeyName turns
// the GLFW code into a lower-case name, KeyLabel turns the name into the label, and KeyOfLabel
// leads from the label back to the name.
struct KeyCase {
  int code;
  const char* name;
  const char* label;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// KeyCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.label; }

class KeyNameTable : public testing::TestWithParam<KeyCase> {};

// For the left shift key the three steps read GLFW_KEY_LEFT_SHIFT to "leftshift", "leftshift" to
// "LeftShift", and "LeftShift" back to "leftshift".
TEST_P(KeyNameTable, NamesTheKeyAndLabelsItBothWays) {
  EXPECT_EQ(KeyName(GetParam().code), GetParam().name);
  EXPECT_EQ(KeyLabel(GetParam().name), GetParam().label);
  EXPECT_EQ(KeyOfLabel(GetParam().label), GetParam().name);
}

// The lambda at the end uses the label as the test's name suffix. Labels in this list therefore
// have to be unique and made of letters, digits or underscores, or GoogleTest rejects the suite.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyNameTable,
    testing::Values(KeyCase{GLFW_KEY_W, "w", "W"}, KeyCase{GLFW_KEY_A, "a", "A"}, KeyCase{GLFW_KEY_Z, "z", "Z"},
                    KeyCase{GLFW_KEY_0, "0", "0"}, KeyCase{GLFW_KEY_9, "9", "9"},
                    KeyCase{GLFW_KEY_SPACE, "space", "Space"}, KeyCase{GLFW_KEY_ESCAPE, "escape", "Escape"},
                    KeyCase{GLFW_KEY_ENTER, "enter", "Enter"}, KeyCase{GLFW_KEY_LEFT_SHIFT, "leftshift", "LeftShift"},
                    KeyCase{GLFW_KEY_RIGHT_CONTROL, "rightcontrol", "RightControl"}, KeyCase{GLFW_KEY_F1, "f1", "F1"},
                    KeyCase{GLFW_KEY_F12, "f12", "F12"}, KeyCase{GLFW_KEY_KP_5, "keypad5", "Keypad5"},
                    KeyCase{GLFW_KEY_KP_ENTER, "keypadenter", "KeypadEnter"}, KeyCase{GLFW_KEY_UP, "up", "Up"},
                    KeyCase{GLFW_KEY_BACKSPACE, "backspace", "Backspace"}, KeyCase{GLFW_KEY_TAB, "tab", "Tab"},
                    KeyCase{GLFW_KEY_GRAVE_ACCENT, "backquote", "BackQuote"}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.label); });

// Every key the window hears reaches the bindings under a label of its own, and back.
TEST(KeyNames, EveryNamedKeyHasADistinctNameAndALabel) {
  std::map<std::string, int> seen;
  // Walks the whole code range, including numbers that GLFW assigns to no key; those without a
  // name are skipped.
  for (int code = 0; code <= GLFW_KEY_LAST; ++code) {
    const std::string name = KeyName(code);
    if (name.empty()) continue;
    // emplace refuses a name that is already there, so a second code with the same name fails. The
    // message is built only then, when seen[name] still holds the earlier code.
    EXPECT_TRUE(seen.emplace(name, code).second) << name << " names both " << seen[name] << " and " << code;
    EXPECT_FALSE(KeyLabel(name).empty()) << name << " has no label";
    EXPECT_EQ(KeyOfLabel(KeyLabel(name)), name) << name;
  }
  // Guards against an empty pass: if KeyName returned nothing for every code, the loop would check
  // nothing and succeed.
  EXPECT_GT(seen.size(), 80u);
}

TEST(KeyNames, UnknownCodesNamesAndLabelsGiveNothing) {
  // GLFW_KEY_UNKNOWN is -1, so this and the next line try a code below the valid range and one
  // above it.
  EXPECT_EQ(KeyName(GLFW_KEY_UNKNOWN), "");
  EXPECT_EQ(KeyName(100000), "");
  struct Case {
    const char* what;
    const char* text;
  };
  // Numbered labels have limits: function keys run from F1 to F12 without a leading zero, and the
  // keypad takes one digit.
  for (const Case& c : {Case{"no such key", "NoSuchKey"}, Case{"nothing", ""}, Case{"a function key past F12", "F13"},
                        Case{"F0", "F0"}, Case{"a keypad number", "Keypad10"}, Case{"a leading zero", "F01"}}) {
    EXPECT_EQ(KeyOfLabel(c.text), "") << c.what << " as a label";
  }
  // Names and labels are not each other: each is written one way only.
  for (const Case& c : {Case{"a letter's name", "w"}, Case{"a spelled-out name", "leftshift"},
                        Case{"a function key's name", "f3"}})
    EXPECT_EQ(KeyOfLabel(c.text), "") << c.what << " is no label";
  for (const Case& c : {Case{"a letter's label", "W"}, Case{"a spelled-out label", "LeftShift"},
                        Case{"a function key's label", "F3"}, Case{"a name past F12", "f13"}, Case{"nothing", ""}})
    EXPECT_EQ(KeyLabel(c.text), "") << c.what << " is no name";
}

// A key asked of the window by a name that is no key's ("Escape" for "escape") is never pressed,
// silently: every such question in the source names a key.
TEST(KeyNames, TheSourceAsksTheWindowForKeysByTheirNames) {
  namespace fs = std::filesystem;
  // parent_path() drops the last component, so the macro must not end in a slash; with one, the
  // result would be the assets folder itself.
  const fs::path root = fs::path(ZARNIK_ASSETS_DIR).parent_path();
  // Matches only calls whose argument is a string literal directly inside the parentheses. A key
  // passed in a variable is not seen. Group 2 is the name between the quotes.
  const std::regex asked(R"re((WasKeyPressed|WasKeyReleased|IsKeyDown)\("([^"]*)"\))re");
  int questions = 0;
  for (const char* folder : {"app", "backends", "bench"}) {
    // Throws if one of the folders does not exist, so renaming one of them means changing the list
    // above.
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      // The regex iterators point into this string, so it needs a name and must outlive the loop;
      // iterating over a temporary would leave them dangling.
      const std::string source = text.str();
      for (auto m = std::sregex_iterator(source.begin(), source.end(), asked); m != std::sregex_iterator(); ++m) {
        ++questions;
        EXPECT_FALSE(KeyLabel((*m)[2].str()).empty())
            << fs::relative(entry.path(), root).string() << " asks for \"" << (*m)[2].str() << "\", no key's name";
      }
    }
  }
  EXPECT_GT(questions, 0) << "no question found: the source is not where the test looks";
}

}  // namespace
}  // namespace zk::gles
