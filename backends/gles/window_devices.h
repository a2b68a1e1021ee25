// The devices a game in a window plays on, built the same way for the desktop and the page:
// the renderer, the sound, the engine's render, audio, video and input devices and the
// player's options, around the target's own window, video and stored documents.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backends/gles/al_audio.h"
#include "backends/gles/al_audio_device.h"
#include "backends/gles/device_options.h"
#include "backends/gles/decoded_video.h"
#include "backends/gles/gl_renderer.h"
#include "backends/gles/gl_window.h"
#include "backends/gles/input_recorder.h"
#include "backends/gles/scene_renderer.h"
#include "backends/gles/window_input.h"
#include "engine/core/world.h"

namespace zk::service {
class ServiceDevice;
}

namespace zk::gles {

// A target's video device and the pictures it uploads before each frame (the same object).
struct WindowVideo {
  std::shared_ptr<zk::engine::VideoDevice> device;
  std::shared_ptr<VideoPictures> pictures;
};
template <class Video>
WindowVideo VideoOf(std::shared_ptr<Video> video) {
  return {video, video};
}

// What the target supplies.
struct WindowDeviceParts {
  std::string assetsDir;
  LogSink deviceLog;  // the devices' own lines
  LogSink gameLog;    // the World's log: a notice becomes one "Notice: ..." line there too
  float worldScale = 1.0f;
  AudioOptions audio;
  // The target's video device; its sound tracks, if it has its own, are heard through `sound`.
  std::function<WindowVideo(AlAudioDevice& sound)> video;
  // Where the player's options and controls are kept; `playerBindingsName` names the second in
  // messages.
  std::shared_ptr<zk::engine::SettingsBackend> optionsStore, bindingsStore;
  std::string playerBindingsName;
  // False while an input script plays: the window's keys and mouse are nobody's then.
  bool playerInput = true;
  InputRecorder* recorder = nullptr;  // what is played, written as an input script; may be null
  // The game service whose windows are drawn and take the clicks and typing; may be null.
  std::shared_ptr<zk::service::ServiceDevice> service;
};

// Built around one window, which outlives them.
struct WindowDevices {
  GlRenderer renderer;
  std::unique_ptr<AlAudio> audio;
  std::shared_ptr<SceneRenderer> scene;
  std::shared_ptr<AlAudioDevice> audioDevice;
  WindowVideo video;
  std::shared_ptr<WindowInput> input;  // null while an input script plays
  std::shared_ptr<DeviceOptions> options;
};

// Builds the devices on `window` and sets them in `devices` (render, audio, video, input unless
// scripted, options). The options are loaded, not yet applied: the target applies them at start
// (ApplyAtStart). Null, with `error` ("the renderer cannot start: ..."), when GL cannot draw.
std::unique_ptr<WindowDevices> BuildWindowDevices(GlWindow& window, const WindowDeviceParts& parts,
                                                  zk::engine::Devices& devices, std::string& error);

}  // namespace zk::gles
