// Options applied to the window's devices after every change.
#include "backends/gles/device_options.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "backends/gles/input_mapper.h"

namespace zk::gles {

namespace {
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

DeviceOptions::DeviceOptions(std::shared_ptr<zk::engine::SettingsBackend> options,
                               std::shared_ptr<zk::engine::SettingsBackend> bindings, const std::string& assetsDir,
                               std::string playerBindingsName, GlWindow& window, SceneRenderer& scene,
                               WindowInput* input, AlAudioDevice* audio, LogSink log)
    : StoredOptions(std::move(options), std::move(bindings), ReadText(assetsDir + "/input/bindings.json")),
      defaultsPath_(assetsDir + "/input/bindings.json"),
      playerBindingsName_(std::move(playerBindingsName)),
      window_(window),
      scene_(scene),
      input_(input),
      audio_(audio),
      log_(SinkOrStderr(std::move(log))) {}

void DeviceOptions::Applied() {
  const zk::PlayerOptions& o = Values();
  if (applyWindow_ && !windowToThePage_) {
    window_.SetWindowSize(o.windowWidth, o.windowHeight);
    window_.SetFullscreen(o.fullscreen);
    window_.SetVsync(o.vsync);
  }
  scene_.SetFieldOfView(o.fieldOfView);
  scene_.SetLook(o);
  if (audio_) audio_->SetVolumes(o.masterVolume, o.musicVolume, o.effectsVolume);
  // The controls as the documents now hold them (the player's was just written). An entry the
  // input cannot use (an unknown key name) is told in the game as well as in the log.
  if (input_) {
    const auto tell = [this](const std::string& line) {
      log_(line);
      Report(line);
    };
    InputBindings bindings = LoadBindings(defaultsPath_, "", tell);
    std::vector<std::string> problems;
    if (!PlayerBindings().empty()) ApplyBindings(PlayerBindings().dump(), playerBindingsName_, bindings, problems);
    for (const std::string& line : problems) tell(line);
    input_->SetBindings(std::move(bindings));
  }
}

void DeviceOptions::ApplyAtStart(bool window) {
  applyWindow_ = window;
  Applied();
  applyWindow_ = true;
}

void DeviceOptions::ToggleFullscreen() {
  // The page's fullscreen is the page's own, not an option it keeps.
  if (windowToThePage_) {
    window_.SetFullscreen(!window_.IsFullscreen());
    return;
  }
  zk::PlayerOptions o = Values();
  o.fullscreen = !o.fullscreen;
  SetValues(o);
}

}  // namespace zk::gles
