// The keys' labels: letters and digits as themselves, function keys and keypad digits numbered,
// the rest spelled out; a key's name is its label in lower case.
#include "engine/core/key_names.h"

#include <cctype>

namespace zk::engine {
namespace {

constexpr const char* kSpelledOut[] = {
    "Space",      "Apostrophe",  "Comma",        "Minus",       "Period",      "Slash",
    "Semicolon",  "Equal",       "LeftBracket",  "Backslash",   "RightBracket", "BackQuote",
    "Escape",     "Enter",       "Tab",          "Backspace",   "Insert",      "Delete",
    "Right",      "Left",        "Down",         "Up",          "PageUp",      "PageDown",
    "Home",       "End",         "CapsLock",     "PrintScreen", "Pause",       "KeypadEnter",
    "LeftShift",  "RightShift",  "LeftControl",  "RightControl", "LeftAlt",    "RightAlt",
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The number after `prefix` in `label` when it lies in [lo, hi] ("F12" with "F" is 12), else -1.
int Numbered(std::string_view label, std::string_view prefix, int lo, int hi) {
  if (label.size() <= prefix.size() || label.substr(0, prefix.size()) != prefix) return -1;
  const std::string_view digits = label.substr(prefix.size());
  if (digits.size() > 2 || (digits[0] == '0' && digits.size() > 1)) return -1;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n >= lo && n <= hi ? n : -1;
}

bool IsLabel(std::string_view label) {
  if (label.size() == 1) return (label[0] >= 'A' && label[0] <= 'Z') || (label[0] >= '0' && label[0] <= '9');
  if (Numbered(label, "F", 1, 12) >= 0 || Numbered(label, "Keypad", 0, 9) >= 0) return true;
  for (const char* spelled : kSpelledOut)
    if (label == spelled) return true;
  return false;
}

}  // namespace

std::string KeyLabel(std::string_view key) {
  if (key.empty()) return {};
  std::string label;
  if (key.size() == 1) {
    label = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key[0]))));
  } else if (key.substr(0, 6) == "keypad") {
    label = "Keypad" + std::string(key.substr(6));
  } else if (key[0] == 'f') {
    label = "F" + std::string(key.substr(1));
  }
  for (const char* spelled : kSpelledOut)
    if (Lower(spelled) == key) label = spelled;
  return IsLabel(label) && Lower(label) == key ? label : std::string();
}

std::string KeyOfLabel(std::string_view label) { return IsLabel(label) ? Lower(label) : std::string(); }

}  // namespace zk::engine
