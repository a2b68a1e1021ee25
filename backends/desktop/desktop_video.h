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

class DesktopVideo : public zk::engine::VideoDevice {
 public:
  explicit DesktopVideo(LogSink log = {});
  double Open(int id, const std::string& path, bool loop) override;
  void Close(int id) override;
  void Show(int id, double seconds) override;
  // Uploads the pictures that changed since the last call.
  void Upload(GlRenderer& renderer);

 private:
  struct Player {
    std::unique_ptr<VideoDecoder> decoder;
    bool changed = false;
  };
  LogSink log_;
  std::map<int, Player> players_;
};

}  // namespace zk::desktop
