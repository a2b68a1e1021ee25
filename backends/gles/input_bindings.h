// What the player's keys, mouse buttons and gamepad mean: the game's named buttons and axes,
// extra key names, mouse sensitivity. Read from assets/input/bindings.json (the defaults) and
// the player's own <data dir>/bindings.json, which overrides entry by entry.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "backends/gles/log_sink.h"

namespace zk::gles {

// One physical control.
struct InputBinding {
  enum class Kind { Key, Mouse, PadButton, PadTrigger };
  Kind kind = Kind::Key;
  int code = 0;      // mouse button 0..2, GLFW gamepad button, or gamepad axis of a trigger
  std::string key;   // for keys: the key's name ("r", "enter", "space"; engine/core/key_names.h)
  bool operator==(const InputBinding&) const = default;
};

struct AxisBinding {
  std::vector<InputBinding> negative, positive;
};

struct InputBindings {
  std::map<std::string, std::vector<InputBinding>> buttons;  // "Shoot", ..., and "Use" (the use action)
  std::map<std::string, AxisBinding> axes;                   // "Horizontal", "Vertical"
  std::map<std::string, std::vector<InputBinding>> keys;     // extra sources of a key name ("space": pad A)
  float mouseSensitivity = 0.1f;  // "Mouse X"/"Mouse Y" units per pixel of motion
  bool invertY = false;
  float padLookSpeed = 10.0f;     // mouse units per frame with the right stick fully over
  float padDeadZone = 0.2f;       // stick travel ignored around the centre, 0..1
};

// The names a bindings file may bind.
inline constexpr const char* kBindableButtons[] = {"Shoot", "PowerPunch", "Reload", "Inspect", "Submit",
                                                   "Cancel", "Screenshot", "Use"};
inline constexpr const char* kBindableAxes[] = {"Horizontal", "Vertical"};

// The bindings the game ships with, also used when the defaults file is missing.
InputBindings DefaultBindings();

// One control by name: a key by its label ("R", "Enter"), "Mouse Left|Right|Middle", "Pad A|B|X|Y|LB|RB|Back|Start|
// Left Stick|Right Stick|Up|Down|Left|Right", "Pad Left Trigger", "Pad Right Trigger". False when unknown.
bool ParseBinding(const std::string& name, InputBinding& out);

// Applies a bindings document over `into`, entry by entry. Every problem (malformed JSON, an
// unknown button, axis or control, a value of the wrong type) adds one line naming `fileName`
// to `problems`; the entry it concerns keeps its previous value. False when the document was
// not JSON at all (nothing applied).
bool ApplyBindings(const std::string& text, const std::string& fileName, InputBindings& into,
                   std::vector<std::string>& problems);

// The defaults file, then the player's file when it exists; each problem logged as one line.
InputBindings LoadBindings(const std::string& defaultsPath, const std::string& playerPath, LogSink log = {});

}  // namespace zk::gles
