// The player's options in a window: kept in the target's documents like the headless run's,
// and applied at once to the window (fullscreen, size, vsync), the input (controls, mouse),
// the sound (volumes) and the picture (field of view).
#pragma once

#include <string>

#include "backends/gles/al_audio_device.h"
#include "backends/gles/gl_window.h"
#include "backends/gles/scene_renderer.h"
#include "backends/gles/window_input.h"
#include "engine/core/stored_options.h"

namespace zk::gles {

class DeviceOptions : public zk::engine::StoredOptions {
 public:
  // Kept in the target's documents (the desktop's data directory, the page's storage);
  // `playerBindingsName` names the player's bindings in messages. `input`, `audio` may be
  // null (an input script plays, or no sound is wanted).
  DeviceOptions(std::shared_ptr<zk::engine::SettingsBackend> options,
                 std::shared_ptr<zk::engine::SettingsBackend> bindings, const std::string& assetsDir,
                 std::string playerBindingsName, GlWindow& window, SceneRenderer& scene, WindowInput* input,
                 AlAudioDevice* audio, LogSink log = {});
  // Applies the stored options to the devices once, when the game starts; the window's
  // fullscreen and size only with `window` (the command line's flags win over the options).
  void ApplyAtStart(bool window);
  // The window's options (size, fullscreen, vsync) are kept but never applied: the page sizes
  // its own canvas and goes fullscreen by its own button.
  void LeaveWindowToThePage() { windowToThePage_ = true; }
  // Alt+Enter: fullscreen on or off, kept like any other option.
  void ToggleFullscreen();

 protected:
  void Applied() override;

 private:
  std::string defaultsPath_, playerBindingsName_;
  GlWindow& window_;
  SceneRenderer& scene_;
  WindowInput* input_;
  AlAudioDevice* audio_;
  LogSink log_;
  bool applyWindow_ = true;
  bool windowToThePage_ = false;
};

}  // namespace zk::gles
