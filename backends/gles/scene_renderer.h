// The desktop render device: draws the World through the GL renderer, shows the game
// service's notices as toasts, the F3 frame-time overlay, and writes screenshots.
#pragma once

#include <memory>
#include <string>

#include "backends/gles/desktop_video.h"
#include "backends/gles/frame_builder.h"
#include "backends/gles/gl_renderer.h"
#include "backends/gles/gl_window.h"
#include "engine/core/devices.h"
#include "platform/options.h"

namespace zk {
class SceneObject;
}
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
  // The player's field of view (0 keeps the scene camera's) and the mouse, for the next frames.
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  // The player's look, quality and comfort options, from the next frame on; the render scale
  // goes to the renderer at once.
  void SetLook(const zk::PlayerOptions& options);
  void SetPointer(glm::vec2 pointer) { pointer_ = pointer; }
  void SetFocused(const zk::SceneObject* focused) { focused_ = focused; }
  // The game service whose notices become toasts and whose windows are drawn (instead of the
  // test double given at construction).
  void SetService(std::shared_ptr<zk::service::ServiceDevice> service) { service_ = std::move(service); }
  // Loads every picture under `assetsDir`/textures before the first frame, so that no picture's
  // first frame stalls (ads change pictures as they play).
  void PreloadPictures(const std::string& assetsDir);
  long long FramesDrawn() const { return frames_; }
  // The video device whose pictures are uploaded before each frame (may be null).
  void SetVideo(std::shared_ptr<VideoPictures> video) { video_ = std::move(video); }

 private:
  GlWindow& window_;
  GlRenderer& renderer_;
  std::shared_ptr<zk::service::ServiceDevice> service_;
  LogSink log_;
  FrameBuilder builder_;
  std::shared_ptr<VideoPictures> video_;
  std::string overlay_;
  float fieldOfView_ = 0;
  zk::PlayerOptions look_;
  glm::vec2 pointer_{-1.0f, -1.0f};
  const zk::SceneObject* focused_ = nullptr;
  glm::ivec2 drawnSize_{0};
  long long frames_ = 0;
};

}  // namespace zk::desktop
