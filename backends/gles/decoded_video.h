// The engine's video device on a decoder: one decoder per playing player, its pictures
// handed to the renderer as textures named by the player.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "backends/gles/log_sink.h"
#include "backends/gles/video_decoder.h"
#include "backends/gles/video_sound.h"
#include "engine/core/devices.h"

namespace zk::gles {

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

// A file's sound track, when it has one and `sound` can be heard, is decoded whole the first
// time the file opens and played on the picture's clock: it starts with the first picture,
// holds while the clock stands (the game is paused), starts over when the clock goes back (a
// loop), is moved back in step when it drifts away, and stops on Close.
class DecodedVideo : public zk::engine::VideoDevice, public VideoPictures {
 public:
  explicit DecodedVideo(LogSink log = {}, VideoSound* sound = nullptr);
  double Open(int id, const std::string& path, bool loop) override;
  void Close(int id) override;
  void Show(int id, double seconds) override;
  void Upload(GlRenderer& renderer) override;

 private:
  struct Player {
    std::unique_ptr<VideoDecoder> decoder;
    bool changed = false;
    int clip = 0;              // the sound track's clip; 0 for none
    double soundLength = 0;    // seconds
    int voice = 0;             // the track playing; 0 for none
    bool held = false;         // the voice is paused with the clock
    double clock = -1;         // the last time shown; negative before the first
  };
  struct Track {
    int clip = 0;
    double length = 0;
  };
  // The sound track of `path`, decoded and handed to the sound device on its first opening.
  Track TrackOf(const std::string& path, const VideoDecoder& decoder);
  void FollowClock(Player& player, double seconds);
  LogSink log_;
  VideoSound* sound_;
  std::map<int, Player> players_;
  std::map<std::string, Track> tracks_;  // by path; files without sound too
};

}  // namespace zk::gles
