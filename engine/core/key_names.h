// Every key the game knows has one name, the one the window's input, input frames, input
// scripts and Scripts all use: lower case, letters and digits as themselves ("w", "7"), the
// rest spelled out ("space", "escape", "leftshift", "f3", "keypad5"). Bindings files and the
// options menu write a key as on the keyboard ("W", "Space", "LeftShift", "F3"): its label.
#pragma once

#include <string>
#include <string_view>

namespace zk::engine {

// The label of key `key` ("leftshift" is "LeftShift"); empty for a name that is no key.
std::string KeyLabel(std::string_view key);

// The key a label names ("LeftShift" is "leftshift"); empty for a label that is no key.
// Labels are written as KeyLabel gives them: "leftshift" is no label.
std::string KeyOfLabel(std::string_view label);

}  // namespace zk::engine
