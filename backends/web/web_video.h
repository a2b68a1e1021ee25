// Video on the page: a file of the game's media folder played by the browser's <video>
// element, shown in a panel over the canvas while it plays.
#pragma once

#include <string>

#include "engine/core/devices.h"

namespace zk::web {

class WebVideo : public zk::engine::VideoDevice {
 public:
  // `mediaUrl` is where the page serves the media folder ("media").
  explicit WebVideo(std::string mediaUrl = "media") : mediaUrl_(std::move(mediaUrl)) {}
  void Play(const std::string& file, bool loop) override;
  void Stop(const std::string& file) override;

 private:
  std::string mediaUrl_;
};

}  // namespace zk::web
