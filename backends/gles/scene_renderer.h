// The render device of the desktop and the page: draws the World through the GL renderer, shows the game
// service's notices as toasts, the F3 frame-time overlay, and writes screenshots.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/gles/decoded_video.h"
#include "backends/gles/frame_builder.h"
#include "backends/gles/frame_times.h"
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

namespace zk::gles {

class WindowInput;

class SceneRenderer : public zk::engine::RenderDevice {
 public:
  // The world's queued notices become toasts; `log` receives one "Notice: ..." line per
  // notice, as the headless run prints them.
  SceneRenderer(GlWindow& window, GlRenderer& renderer, LogSink log = {});

  void Draw(const zk::engine::World& world) override;
  bool Capture(const std::string& path) override;

  // The frame times (F3) shown where no part of the interface is, or hidden again. They are
  // measured from one drawn frame to the next.
  void ToggleFrameTimes() { showFrameTimes_ = !showFrameTimes_; }
  bool ShowsFrameTimes() const { return showFrameTimes_; }
  // The player's field of view (0 keeps the scene camera's), for the next frames.
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  // The input whose keyboard or pad focus is highlighted (none: no focus frame). The hover
  // highlight follows the window's mouse.
  void SetInput(const WindowInput* input) { input_ = input; }
  // The player's look, quality and comfort options, from the next frame on; the render scale
  // goes to the renderer at once.
  void SetLook(const zk::PlayerOptions& options);
  // The game service whose notices become toasts and whose windows are drawn (instead of the
  // test double given at construction).
  void SetService(std::shared_ptr<zk::service::ServiceDevice> service) { service_ = std::move(service); }
  // Loads every picture under `assetsDir`/textures before the first frame, so that no picture's
  // first frame stalls (ads change pictures as they play).
  void PreloadPictures(const std::string& assetsDir);
  // The pictures under `assetsDir`/textures (paths relative to `assetsDir`), and one of them
  // loaded now: for a caller that spreads the loading over frames (the page, after its first).
  static std::vector<std::string> PictureFiles(const std::string& assetsDir);
  void PreloadPicture(const std::string& picture) { renderer_.PreloadTexture(picture); }
  long long FramesDrawn() const { return frames_; }
  // Draws over everything else each frame (a watched run's timeline), on a screen of pixels.
  // `band` tells how many pixels along the screen's bottom it takes: the game's interface then
  // stands above them, so that the two never cover each other.
  using Overlay = std::function<void(glm::vec2 screen, std::vector<UiDraw>& ui)>;
  using OverlayBand = std::function<float(glm::vec2 screen)>;
  void SetOverlay(Overlay overlay, OverlayBand band = {}) {
    overlay_ = std::move(overlay);
    overlayBand_ = std::move(band);
  }
  // The video device whose pictures are uploaded before each frame (may be null).
  void SetVideo(std::shared_ptr<VideoPictures> video) { video_ = std::move(video); }

 private:
  GlWindow& window_;
  GlRenderer& renderer_;
  std::shared_ptr<zk::service::ServiceDevice> service_;
  LogSink log_;
  FrameBuilder builder_;
  std::shared_ptr<VideoPictures> video_;
  FrameRateMeter meter_;
  double lastDraw_ = -1;  // seconds of window time; none yet
  bool showFrameTimes_ = false;
  float fieldOfView_ = 0;
  const WindowInput* input_ = nullptr;
  Overlay overlay_;
  OverlayBand overlayBand_;
  zk::PlayerOptions look_;
  glm::ivec2 drawnSize_{0};
  long long frames_ = 0;
};

}  // namespace zk::gles
