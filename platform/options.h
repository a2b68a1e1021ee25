// The player's options: look, field of view, volumes, the window, and the controls of each
// action. Changes apply at once and are kept in the data directory.
#pragma once

#include <string>
#include <vector>

namespace zk {

struct PlayerOptions {
  float sensitivity = 0.1f;     // "Mouse X"/"Mouse Y" units per pixel of mouse motion
  bool invertY = false;
  float fieldOfView = 65;       // vertical, degrees (the arena camera's own)
  float masterVolume = 1;       // 0..1, each
  float musicVolume = 0.8f;
  float effectsVolume = 1;
  bool fullscreen = false;
  int windowWidth = 1280;       // pixels, when not fullscreen
  int windowHeight = 720;
  bool vsync = true;
  // Look: 0.5 (darker) to 1.5 (lighter), 1 as drawn.
  float brightness = 1;
  // Graphics quality: the sun's shadows, and the share of the window's pixels the world is
  // drawn at (0.5 to 1; the interface is always sharp).
  bool shadows = true;
  float renderScale = 1;
  // Motion comfort, each from 1 (full) down to 0 (off): the walk's head bob, the camera's kick
  // on a shot, and the screen-wide flashes (a wound's red, praise, the muzzle's glare).
  float headBob = 1;
  float cameraKick = 1;
  float screenFlashes = 1;
  // Colour-blind help: fake kits and dangers carry a shape and a label, and the HUD and the
  // show's floor use colours that read apart without red and green.
  bool colorBlind = false;
  bool relaxedStory = false;    // "Story difficulty": Relaxed instead of Normal (the story only)
  bool operator==(const PlayerOptions&) const = default;
};

namespace Options {
const PlayerOptions& Get();
// Applies and keeps the new values.
void Set(const PlayerOptions& options);
// The actions a player can rebind, in the order the options menu lists them.
const std::vector<std::string>& Actions();
// The keyboard or mouse control of an action ("W", "Mouse Left"); empty when it has none.
std::string ControlOf(const std::string& action);
// Another action with the same control, or empty.
std::string ConflictOf(const std::string& action);
// The next key pressed binds `action` (Escape cancels); that frame's input goes nowhere else.
void BeginRebind(const std::string& action);
// The action waiting for its key, or empty.
std::string Rebinding();
// Every action back to the game's own controls.
void ResetBindings();
// A problem with the stored options or controls (a malformed file), once; empty when none.
std::string TakeProblem();
}  // namespace Options

}  // namespace zk
