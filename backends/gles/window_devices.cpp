// The window's devices, wired once for every target.
#include "backends/gles/window_devices.h"

#include "backends/gles/input_bindings.h"
#include "engine/core/runtime_textures.h"
#include "service/device/service_device.h"

namespace zk::gles {

// Builds the devices in order of need, each on the ones before it, and puts shared handles to them
// in `devices`. The renderer comes first, as its start is the one step that can return null;
// `devices` is still untouched then. The returned bundle owns the renderer and the sound that the
// shared devices are built on, so keep it for as long as they are used.
std::unique_ptr<WindowDevices> BuildWindowDevices(GlWindow& window, const WindowDeviceParts& parts,
                                                  zk::engine::Devices& devices, std::string& error) {
  auto d = std::make_unique<WindowDevices>();
  RendererOptions rendererOptions;
  rendererOptions.assetsRoot = parts.assetsDir;
  // When no runtime texture has this id, `bytes` is left alone and the result is false.
  rendererOptions.runtimePicture = [](int id, std::string& bytes) {
    const auto held = zk::engine::RuntimeTextures::Find(id);
    if (held) bytes = *held;
    return held != nullptr;
  };
  rendererOptions.worldScale = parts.worldScale;
  std::string why;
  if (!d->renderer.Initialize(rendererOptions, why, parts.deviceLog)) {
    error = "the renderer cannot start: " + why;
    return nullptr;
  }
  d->audio = std::make_unique<AlAudio>(parts.audio, parts.deviceLog);

  d->scene = std::make_shared<SceneRenderer>(window, d->renderer, parts.gameLog);
  if (parts.service) d->scene->SetService(parts.service);
  devices.render = d->scene;
  d->audioDevice = std::make_shared<AlAudioDevice>(*d->audio, parts.assetsDir);
  devices.audio = d->audioDevice;
  // The target's function must be set, since calling an empty std::function throws; it needs the
  // audio device made just above.
  d->video = parts.video(*d->audioDevice);
  d->scene->SetVideo(d->video.pictures);
  devices.video = d->video.device;

  if (parts.playerInput) {
    // The controls come with the options, loaded just below.
    d->input = std::make_shared<WindowInput>(window, DefaultBindings(), parts.recorder);
    if (parts.service) d->input->SetServiceWindows(&parts.service->Windows());
    d->scene->SetInput(d->input.get());
    devices.input = d->input;
  }
  // Without player input the pointer passed for it here is null.
  d->options = std::make_shared<DeviceOptions>(parts.optionsStore, parts.bindingsStore, parts.assetsDir,
                                                parts.playerBindingsName, window, *d->scene, d->input.get(),
                                                d->audioDevice.get(), parts.deviceLog);
  devices.options = d->options;
  // Input and options refer to each other, so the input gets its side only once the options exist.
  if (d->input) {
    d->input->SetOptions(d->options.get());
    d->input->SetWindowKeys(d->scene.get(), d->options.get());
  }
  return d;
}

}  // namespace zk::gles
