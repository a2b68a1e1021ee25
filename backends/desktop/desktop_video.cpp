// Decoders opened and closed as the players start and stop; pictures uploaded once a frame.
#include "backends/desktop/desktop_video.h"

#include "backends/desktop/gl_renderer.h"

namespace zk::desktop {

std::string VideoTextureName(int id) { return "video:" + std::to_string(id); }

DesktopVideo::DesktopVideo(LogSink log) : log_(SinkOrStderr(std::move(log))) {}

double DesktopVideo::Open(int id, const std::string& path, bool loop) {
  (void)loop;  // the player's clock wraps; the decoder starts over when the clock goes back
  Player player;
  player.decoder = std::make_unique<VideoDecoder>();
  std::string error;
  if (!player.decoder->Open(path, error)) {
    log_("video: " + error);
    players_.erase(id);
    return -1;
  }
  const double length = player.decoder->Length();
  players_[id] = std::move(player);
  return length;
}

void DesktopVideo::Close(int id) { players_.erase(id); }

void DesktopVideo::Show(int id, double seconds) {
  auto it = players_.find(id);
  if (it != players_.end() && it->second.decoder->ShowAt(seconds)) it->second.changed = true;
}

void DesktopVideo::Upload(GlRenderer& renderer) {
  for (auto& [id, player] : players_) {
    if (!player.changed || player.decoder->Pixels().empty()) continue;
    renderer.SetTexturePixels(VideoTextureName(id), player.decoder->Width(), player.decoder->Height(),
                              player.decoder->Pixels().data());
    player.changed = false;
  }
}

}  // namespace zk::desktop
