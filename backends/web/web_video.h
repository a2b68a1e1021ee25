// Video on the page: each playing player's file is played by a hidden <video> element of the
// page, and every new frame of it is drawn into the texture the renderer shows on the player's
// screen (VideoTextureName), as the desktop's decoder does.
#pragma once

#include <map>
#include <string>

#include "backends/gles/decoded_video.h"
#include "engine/core/devices.h"

namespace zk::web {

class WebVideo : public zk::engine::VideoDevice, public zk::gles::VideoPictures {
 public:
  // `mediaUrl` is where the page serves the media folder ("media").
  explicit WebVideo(std::string mediaUrl = "media") : mediaUrl_(std::move(mediaUrl)) {}
  // The browser learns the file's length only once it has loaded it: 0 (unknown) here, and
  // Length gives it once the element has it.
  double Open(int id, const std::string& path, bool loop) override;
  double Length(int id) override;
  void Close(int id) override;
  // The element follows the game's clock: it holds while the game is paused.
  void Show(int id, double seconds) override;
  // Draws the elements' frames that are new since the last call into their players' textures.
  void Upload(zk::gles::GlRenderer& renderer) override;
  // The elements' own sound volume, 0..1 (the game's master times effects volume).
  void SetVolume(float volume) { volume_ = volume; }

 private:
  std::string mediaUrl_;
  float volume_ = 1;
  std::map<int, std::string> playing_;  // player id -> file name
};

}  // namespace zk::web
