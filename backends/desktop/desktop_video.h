// The engine's video device on the desktop: one decoder per playing player, its pictures
// handed to the renderer as textures named by the player.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "backends/desktop/log_sink.h"
#include "backends/desktop/video_decoder.h"
#include "engine/core/devices.h"

namespace zk::desktop {

class GlRenderer;

// The texture name under which player `id`'s picture is drawn.
std::string VideoTextureName(int id);

// A video device whose pictures the scene renderer uploads before each frame.
class VideoPictures {
 public:
  virtual ~VideoPictures() = default;
  // Uploads the pictures that changed since the last call, as textures named VideoTextureName(id).
  virtual void Upload(GlRenderer& renderer) = 0;
};

class DesktopVideo : public zk::engine::VideoDevice, public VideoPictures {
 public:
  explicit DesktopVideo(LogSink log = {});
  double Open(int id, const std::string& path, bool loop) override;
  void Close(int id) override;
  void Show(int id, double seconds) override;
  void Upload(GlRenderer& renderer) override;

 private:
  struct Player {
    std::unique_ptr<VideoDecoder> decoder;
    bool changed = false;
  };
  LogSink log_;
  std::map<int, Player> players_;
};

}  // namespace zk::desktop
