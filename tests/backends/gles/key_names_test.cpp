// Key names for the input bindings, and their inverse.
#include "backends/gles/key_names.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zk::gles {
namespace {

struct KeyCase {
  int code;
  const char* name;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyNameTable : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyNameTable, NamesTheKeyAndFindsItBack) {
  EXPECT_EQ(KeyName(GetParam().code), GetParam().name);
  EXPECT_EQ(KeyCodeForName(GetParam().name), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyNameTable,
                         testing::Values(KeyCase{GLFW_KEY_W, "W"}, KeyCase{GLFW_KEY_A, "A"}, KeyCase{GLFW_KEY_Z, "Z"},
                                         KeyCase{GLFW_KEY_0, "0"}, KeyCase{GLFW_KEY_9, "9"},
                                         KeyCase{GLFW_KEY_SPACE, "Space"}, KeyCase{GLFW_KEY_ESCAPE, "Escape"},
                                         KeyCase{GLFW_KEY_ENTER, "Enter"}, KeyCase{GLFW_KEY_LEFT_SHIFT, "LeftShift"},
                                         KeyCase{GLFW_KEY_RIGHT_CONTROL, "RightControl"}, KeyCase{GLFW_KEY_F1, "F1"},
                                         KeyCase{GLFW_KEY_F12, "F12"}, KeyCase{GLFW_KEY_KP_5, "Keypad5"},
                                         KeyCase{GLFW_KEY_UP, "Up"}, KeyCase{GLFW_KEY_BACKSPACE, "Backspace"},
                                         KeyCase{GLFW_KEY_TAB, "Tab"}, KeyCase{GLFW_KEY_GRAVE_ACCENT, "BackQuote"}));

TEST(KeyNames, EveryNamedKeyHasADistinctName) {
  std::map<std::string, int> seen;
  for (int code = 0; code <= GLFW_KEY_LAST; ++code) {
    const std::string name = KeyName(code);
    if (name.empty()) continue;
    EXPECT_TRUE(seen.emplace(name, code).second) << name << " names both " << seen[name] << " and " << code;
    EXPECT_EQ(KeyCodeForName(name), code) << name;
  }
  EXPECT_GT(seen.size(), 80u);
}

TEST(KeyNames, UnknownCodesAndNamesGiveNothing) {
  EXPECT_EQ(KeyName(GLFW_KEY_UNKNOWN), "");
  EXPECT_EQ(KeyName(100000), "");
  EXPECT_EQ(KeyCodeForName("NoSuchKey"), -1);
  EXPECT_EQ(KeyCodeForName(""), -1);
  EXPECT_EQ(KeyCodeForName("w"), -1);  // names are case-sensitive, letters upper case
}

}  // namespace
}  // namespace zk::gles
