// The scene renderer: one RenderFrame per World frame, drawn into the window's back buffer.
#include "backends/gles/scene_renderer.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/world.h"
#include "backends/gles/service_view.h"
#include "backends/gles/window_input.h"
#include "service/device/service_device.h"

namespace zk::gles {

SceneRenderer::SceneRenderer(GlWindow& window, GlRenderer& renderer, LogSink log)
    : window_(window), renderer_(renderer), log_(SinkOrStderr(std::move(log))) {
  builder_.SetModels([this](const std::string& path) { return renderer_.GetModel(path); });
}

void SceneRenderer::SetLook(const zk::PlayerOptions& options) {
  look_ = options;
  // A scale given by the environment (ZARNIK_WORLD_SCALE, for measurements) wins over the option.
  if (!std::getenv("ZARNIK_WORLD_SCALE")) renderer_.SetWorldScale(options.renderScale);
}

void SceneRenderer::Draw(const zk::engine::World& world) {
  for (const auto& n : world.Notices().Take()) {
    log_("Notice: " + n.text);
    builder_.Toasts().Push(n.text, n.icon.path);
  }
  const double now = window_.Time();
  if (lastDraw_ >= 0) meter_.Add((now - lastDraw_) * 1000.0);
  lastDraw_ = now;
  drawnSize_ = window_.FramebufferSize();
  FrameOptions options;
  options.screenSize = glm::vec2(drawnSize_);
  if (showFrameTimes_) options.overlay = meter_.Line();
  options.fieldOfView = fieldOfView_;
  options.headBob = look_.headBob;
  options.cameraKick = look_.cameraKick;
  options.screenFlashes = look_.screenFlashes;
  options.brightness = look_.brightness;
  options.shadows = look_.shadows;
  options.colorBlind = look_.colorBlind;
  // The hover and focus highlights (the mouse is in window pixels, the frame in framebuffer ones).
  const glm::vec2 windowSize(window_.WindowSize()), framebuffer(drawnSize_);
  const glm::vec2 ratio = windowSize.x > 0 && windowSize.y > 0 ? framebuffer / windowSize : glm::vec2(1.0f);
  options.pointer = window_.Input().mousePosition * ratio;
  options.focused = input_ ? input_->Focused() : nullptr;
  options.fonts = &renderer_.Fonts();
  if (video_) video_->Upload(renderer_);
  // A screen shows its own picture until its video's first one has come.
  options.videoPictureShown = [this](int id) { return renderer_.HasTexture(VideoTextureName(id)); };
  if (service_) AddServiceWindow(service_->Windows(), options.screenSize, world.RealTime(), options.serviceUi);
  if (overlay_) overlay_(options.screenSize, options.serviceUi);
  if (overlay_ && overlayBand_) options.bottomBand = overlayBand_(options.screenSize);
  renderer_.Draw(builder_.Build(world, options), drawnSize_);
  ++frames_;
}

bool SceneRenderer::Capture(const std::string& path) {
  // Called right after Draw, before the buffers are swapped: the back buffer holds the frame.
  return drawnSize_.x > 0 && renderer_.SaveScreenshot(path, drawnSize_);
}

void SceneRenderer::PreloadPictures(const std::string& assetsDir) {
  for (const std::string& picture : PictureFiles(assetsDir)) renderer_.PreloadTexture(picture);
}

std::vector<std::string> SceneRenderer::PictureFiles(const std::string& assetsDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path root(assetsDir);
  std::vector<std::string> pictures;
  for (fs::recursive_directory_iterator it(root / "textures", ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".png")
      pictures.push_back(it->path().lexically_relative(root).generic_string());
  }
  return pictures;
}

}  // namespace zk::gles
