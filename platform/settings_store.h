// The persistent key/value store of everything the game remembers between runs.
#pragma once

#include <string>
#include <string_view>

namespace zk::SettingsStore {

// The stored int; 0 when the key is missing (or holds a text).
int GetInt(std::string_view key);
// Stores an int; later reads see it at once, the disk sees it by the end of the frame.
void SetInt(std::string_view key, int value);
// The stored text; empty when the key is missing (or holds an int).
std::string GetString(std::string_view key);
// Stores a text (the game service's sign-in window keeps the user name this way).
void SetString(std::string_view key, std::string_view value);
// Removes every key.
void DeleteAll();

}  // namespace zk::SettingsStore
