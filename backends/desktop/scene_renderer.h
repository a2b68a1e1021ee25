// The desktop render device: draws the World through the GL renderer, shows the game
// service's notices as toasts, the F3 frame-time overlay, and writes screenshots.
#pragma once

#include <memory>
#include <string>

#include "backends/desktop/frame_builder.h"
#include "backends/desktop/gl_renderer.h"
#include "backends/desktop/gl_window.h"
#include "engine/core/devices.h"

namespace zk::service {
class ServiceDevice;
}

namespace zk::desktop {

class SceneRenderer : public zk::engine::RenderDevice {
 public:
  // The world's queued notices become toasts; `log` receives one "Notice: ..." line per
  // notice, as the headless run prints them.
  SceneRenderer(GlWindow& window, GlRenderer& renderer, LogSink log = {});

  void Draw(const zk::engine::World& world) override;
  bool Capture(const std::string& path) override;

  // The text of the frame-time overlay; empty hides it.
  void SetOverlay(std::string text) { overlay_ = std::move(text); }
  // The game service whose notices become toasts and whose windows are drawn (instead of the
  // test double given at construction).
  void SetService(std::shared_ptr<zk::service::ServiceDevice> service) { service_ = std::move(service); }
  // Loads every picture under `assetsDir`/textures before the first frame, so that no picture's
  // first frame stalls (ads change pictures as they play).
  void PreloadPictures(const std::string& assetsDir);
  long long FramesDrawn() const { return frames_; }

 private:
  GlWindow& window_;
  GlRenderer& renderer_;
  std::shared_ptr<zk::service::ServiceDevice> service_;
  LogSink log_;
  FrameBuilder builder_;
  std::string overlay_;
  glm::ivec2 drawnSize_{0};
  long long frames_ = 0;
};

}  // namespace zk::desktop
