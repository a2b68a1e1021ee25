// Video on the page: a file of the game's media folder played by the browser's <video>
// element, shown in a panel over the canvas while it plays.
#pragma once

#include <map>
#include <string>

#include "engine/core/devices.h"

namespace zk::web {

class WebVideo : public zk::engine::VideoDevice {
 public:
  // `mediaUrl` is where the page serves the media folder ("media").
  explicit WebVideo(std::string mediaUrl = "media") : mediaUrl_(std::move(mediaUrl)) {}
  // The browser learns the file's length only once it has loaded it: 0 (unknown) here, so the
  // game's clock runs on as for any clip of unknown length.
  double Open(int id, const std::string& path, bool loop) override;
  void Close(int id) override;

 private:
  std::string mediaUrl_;
  std::map<int, std::string> playing_;  // player id -> file name
};

}  // namespace zk::web
